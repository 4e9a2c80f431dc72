// Picture files decoded ahead on worker threads. The program names the
// picture files it is about to load as textures, in the order it will ask
// for them (Expect); when the first of them is loaded, workers read, decode
// and make texture levels (for the same request) of the others, the largest
// files first (they take longest, and the loader meets them later), at most
// kMaxAhead at a time. Nothing else is read. The loader
// still loads its pictures one after the other in its own order: it takes what
// a worker made only for a file whose bytes are the ones it read itself, and
// for the same request; everything else it decodes as before, so every result,
// and every log line and count its caller writes, stays as it was. A name the
// loader asks for drops what was made for the names before it on the list
// (the loader went past them); End drops everything not taken.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/codec/image_codec.h"
#include "platform/graphics/texture_levels.h"

namespace platform::graphics {

// A picture as a worker made it: the decoder's result, the picture's header
// (no pixels) and, when it decoded, its levels for the request, level 0
// first, one after the other in one buffer.
struct PreparedPicture {
    HRESULT decoded = D3DXERR_INVALIDDATA;
    codec::DecodedImage header;
    UINT width = 0;
    UINT height = 0;
    UINT levels = 0;
    std::vector<uint32_t> texels;
};

// The texels of the first levels of a chain, each level half the one above.
size_t ChainTexels(UINT width, UINT height, UINT levels);

// What a worker does with one file: reads it into bytes and makes its picture
// for the request. May throw (std::bad_alloc): the picture is then left to the
// loader.
using PrepareFunction = std::function<void(const std::string& name, const TextureRequest& request,
                                           std::vector<uint8_t>* bytes, PreparedPicture* picture)>;

// Reads, decodes and makes the levels of a file, as the loader would.
void PreparePicture(const std::string& name, const TextureRequest& request, std::vector<uint8_t>* bytes,
                    PreparedPicture* picture);

class PicturePrefetch {
public:
    // Pictures made or on their way and not taken, at most.
    static constexpr size_t kMaxAhead = 64;

    // The one the D3DX loaders use.
    static PicturePrefetch& Shared();

    explicit PicturePrefetch(unsigned workers, PrepareFunction prepare = PreparePicture);
    ~PicturePrefetch();
    PicturePrefetch(const PicturePrefetch&) = delete;
    PicturePrefetch& operator=(const PicturePrefetch&) = delete;

    // The files the loader will ask for next, in its order; replaces an
    // earlier list and drops what was made for it.
    void Expect(std::vector<std::string> names);
    // Loading is over: what was not taken is dropped, and the buffers go,
    // the idle workers' own included.
    void End();

    // What a worker made of the file name for the request, when its bytes
    // are bytes; false when nothing was (the caller decodes them itself). A
    // picture a worker is on is waited for, one no worker has begun or one a
    // worker failed on is left to the caller.
    bool Take(const std::string& name, const std::vector<uint8_t>& bytes, const TextureRequest& request,
              PreparedPicture* picture);

    // A taken picture's buffer, for a worker's next picture.
    void Recycle(std::vector<uint32_t>&& texels);

    // Off, Take makes nothing and returns false (for tests and benchmarks).
    void SetEnabled(bool enabled);
    // Returns once no worker is on a picture and none waits for one (for
    // tests).
    void WaitUntilIdle();
    // Pictures made or on their way and not taken (for tests).
    size_t Held();
    // The files the workers have read since the start, in the order they
    // began them (for tests).
    std::vector<std::string> FilesRead();

private:
    enum class State {
        Waiting,
        Working,
        Done,
        Failed
    };

    // A name of the list: its place in the list and its file's size.
    struct Expected {
        std::string name;
        size_t place = 0;
        uintmax_t size = 0;
    };

    struct Job {
        std::string name;
        size_t place = 0;
        TextureRequest request;
        State state = State::Waiting;
        std::vector<uint8_t> bytes;
        PreparedPicture picture;
    };

    void DropLocked();
    void DropBefore(size_t place);
    void StopWorkers(std::unique_lock<std::mutex>* lock);
    void TopUp();
    void Work();
    void Run(const std::shared_ptr<Job>& job, std::unique_lock<std::mutex>* lock);
    std::shared_ptr<Job> NextWaiting();
    std::vector<uint32_t> Buffer();
    void KeepBuffer(std::vector<uint32_t>&& texels);

    const unsigned m_WorkerCount;
    const PrepareFunction m_Prepare;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Enabled = true;
    bool m_Stopping = false;
    int m_Working = 0;    // jobs being made
    unsigned m_Ends = 0;  // lists ended: the workers free their memory at each
    bool m_HasRequest = false;
    TextureRequest m_Request;                  // the first request of the list's loads
    std::vector<Expected> m_Names;             // on the list, not given to a worker, largest first
    std::vector<std::shared_ptr<Job>> m_Jobs;  // given to the workers and not taken
    std::vector<std::vector<uint32_t>> m_Spare;
    std::vector<std::string> m_Read;
    std::vector<std::thread> m_Workers;
};

}  // namespace platform::graphics
