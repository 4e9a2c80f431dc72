// The D3DX vector and matrix types leave their values unset when default
// constructed, as D3DX's own do, so that code relying on zeros fails here
// the way it would on Windows.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>

#include "platform/d3dx9.h"

namespace {

constexpr unsigned char kPoison = 0xA5;

// Constructs a T over poisoned bytes and says whether every byte kept it.
// The bytes are written and read through volatile access, so that the
// compiler keeps both even though the object's values are unset.
template <typename T, bool kValueInitialised>
bool KeepsPoison() {
    alignas(T) unsigned char storage[sizeof(T)];
    volatile unsigned char* bytes = storage;
    for (size_t i = 0; i < sizeof(T); ++i) {
        bytes[i] = kPoison;
    }
    if (kValueInitialised) {
        new (storage) T();
    } else {
        new (storage) T;
    }
    for (size_t i = 0; i < sizeof(T); ++i) {
        if (bytes[i] != kPoison) {
            return false;
        }
    }
    return true;
}

TEST(D3DXDefaults, DefaultConstructorsLeaveTheValuesUnset) {
    EXPECT_TRUE((KeepsPoison<D3DXVECTOR2, false>()));
    EXPECT_TRUE((KeepsPoison<D3DXVECTOR2, true>()));
    EXPECT_TRUE((KeepsPoison<D3DXVECTOR3, false>()));
    EXPECT_TRUE((KeepsPoison<D3DXVECTOR3, true>()));
    EXPECT_TRUE((KeepsPoison<D3DXMATRIX, false>()));
    EXPECT_TRUE((KeepsPoison<D3DXMATRIX, true>()));
}

TEST(D3DXDefaults, ValueConstructorsSetEveryValue) {
    const D3DXVECTOR2 v2(1.0f, 2.0f);
    EXPECT_EQ(v2.x, 1.0f);
    EXPECT_EQ(v2.y, 2.0f);
    const D3DXVECTOR3 v3(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(v3.z, 3.0f);
    const D3DXMATRIX m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(m._11, 1.0f);
    EXPECT_EQ(m._23, 7.0f);
    EXPECT_EQ(m._44, 16.0f);
}

}  // namespace
