// System services: the last error, the performance counter, Sleep and threads.
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/win32/backend.h"

namespace platform::win32 {
namespace {

thread_local DWORD t_lastError = ERROR_SUCCESS;

constexpr DWORD kCreateSuspended = 0x00000004;
constexpr uintptr_t kFirstThreadHandle = 0x40010;
constexpr uintptr_t kThreadHandleStep = 4;
constexpr DWORD kFirstThreadId = 1000;

// The browser build runs on the page's one thread: a program asking for a
// second one is told it cannot have it and does its work without it.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreadsAvailable = false;
#else
constexpr bool kThreadsAvailable = true;
#endif

// A thread and what waiting for it needs. The running thread holds a share,
// so closing the handle early leaves the thread running, as on Windows.
struct ThreadObject {
    // A handle never closed lives until the process ends; like Windows, the
    // process then simply drops the thread instead of stopping on it.
    ~ThreadObject() {
        if (thread.joinable()) {
            thread.detach();
        }
    }

    std::thread thread;
    std::mutex mutex;
    std::condition_variable finishedSignal;
    bool finished = false;
    DWORD exitCode = 0;
};

struct Handles {
    std::mutex mutex;
    std::map<HANDLE, std::shared_ptr<ThreadObject>> threads;
    uintptr_t nextHandle = kFirstThreadHandle;
    DWORD nextThreadId = kFirstThreadId;
};

Handles& TheHandles() {
    static Handles handles;
    return handles;
}

std::shared_ptr<ThreadObject> FindThread(HANDLE handle) {
    Handles& handles = TheHandles();
    std::lock_guard<std::mutex> lock(handles.mutex);
    auto found = handles.threads.find(handle);
    return found == handles.threads.end() ? nullptr : found->second;
}

void RunThread(std::shared_ptr<ThreadObject> object, LPTHREAD_START_ROUTINE routine, LPVOID parameter) {
    DWORD exitCode = routine(parameter);
    std::lock_guard<std::mutex> lock(object->mutex);
    object->exitCode = exitCode;
    object->finished = true;
    object->finishedSignal.notify_all();
}

}  // namespace
}  // namespace platform::win32

void platform::win32::IBackend::Pause(DWORD milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

using namespace platform::win32;

DWORD WINAPI GetLastError() {
    return t_lastError;
}

void WINAPI SetLastError(DWORD dwErrCode) {
    t_lastError = dwErrCode;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount) {
    if (!lpPerformanceCount) {
        return FALSE;
    }
    lpPerformanceCount->QuadPart = CurrentBackend().Counter();
    return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency) {
    if (!lpFrequency) {
        return FALSE;
    }
    lpFrequency->QuadPart = CurrentBackend().Frequency();
    return TRUE;
}

void WINAPI Sleep(DWORD dwMilliseconds) {
    IBackend& backend = CurrentBackend();
    backend.OnSleep(dwMilliseconds);
    backend.Pause(dwMilliseconds);
}

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES /*lpThreadAttributes*/, SIZE_T /*dwStackSize*/,
                           LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                           LPDWORD lpThreadId) {
    if (!lpStartAddress || (dwCreationFlags & kCreateSuspended)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!kThreadsAvailable) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    auto object = std::make_shared<ThreadObject>();
    HANDLE handle = nullptr;
    {
        // The handle is registered before the thread starts, so that it can
        // be waited for at once.
        Handles& handles = TheHandles();
        std::lock_guard<std::mutex> lock(handles.mutex);
        try {
            object->thread = std::thread(RunThread, object, lpStartAddress, lpParameter);
        } catch (const std::system_error&) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        handle = reinterpret_cast<HANDLE>(handles.nextHandle);
        handles.nextHandle += kThreadHandleStep;
        handles.threads[handle] = object;
        if (lpThreadId) {
            *lpThreadId = handles.nextThreadId;
        }
        ++handles.nextThreadId;
    }
    CurrentBackend().OnThreadStarted();
    return handle;
}

DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    std::shared_ptr<ThreadObject> object = FindThread(hHandle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    std::unique_lock<std::mutex> lock(object->mutex);
    auto finished = [&object] { return object->finished; };
    if (dwMilliseconds == INFINITE) {
        object->finishedSignal.wait(lock, finished);
        return WAIT_OBJECT_0;
    }
    if (!object->finishedSignal.wait_for(lock, std::chrono::milliseconds(dwMilliseconds), finished)) {
        return WAIT_TIMEOUT;
    }
    return WAIT_OBJECT_0;
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
    std::shared_ptr<ThreadObject> object;
    {
        Handles& handles = TheHandles();
        std::lock_guard<std::mutex> lock(handles.mutex);
        auto found = handles.threads.find(hObject);
        if (found == handles.threads.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        object = found->second;
        handles.threads.erase(found);
    }
    bool finished = false;
    {
        std::lock_guard<std::mutex> lock(object->mutex);
        finished = object->finished;
    }
    // A finished thread only has its last instructions left: join it. A
    // running one goes on alone and frees its share when it ends.
    if (object->thread.get_id() == std::this_thread::get_id()) {
        object->thread.detach();
    } else if (finished) {
        object->thread.join();
    } else {
        object->thread.detach();
    }
    return TRUE;
}
