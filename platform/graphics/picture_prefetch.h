// Picture files decoded ahead on worker threads. When a picture file is
// loaded as a texture, the other PNG and JPEG files of its folder are read,
// decoded and made into texture levels (for the same request) on workers,
// largest first, on the guess that they are asked for next, as a sprite
// loader working through a folder of frames does. The loader still loads its
// pictures one after the other in its own order: it takes what a worker made
// only for a file whose bytes are the ones it read itself, and for the same
// request; everything else it decodes as before. So every result, and every
// log line and count its caller writes, stays as it was.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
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

class PicturePrefetch {
public:
    // The one the D3DX loaders use; its workers end with the program.
    static PicturePrefetch& Shared();

    explicit PicturePrefetch(unsigned workers);
    ~PicturePrefetch();
    PicturePrefetch(const PicturePrefetch&) = delete;
    PicturePrefetch& operator=(const PicturePrefetch&) = delete;

    // What a worker made of the file name for the request, when its bytes
    // are bytes; false when nothing was (the caller decodes them itself). A
    // picture a worker is on is waited for, one no worker has begun is left
    // to the caller. A name with nothing made for it starts the workers on
    // the folder's other pictures that are not made or on their way.
    bool Take(const std::string& name, const std::vector<uint8_t>& bytes, const TextureRequest& request,
              PreparedPicture* picture);

    // A taken picture's buffer, for a worker's next picture.
    void Recycle(std::vector<uint32_t>&& texels);

    // Off, Take makes nothing and returns false (for tests and benchmarks).
    void SetEnabled(bool enabled);
    // Returns once the workers have made every picture on their way (for
    // tests).
    void WaitUntilIdle();

private:
    enum class State {
        Waiting,
        Working,
        Done
    };

    struct Job {
        std::string name;
        TextureRequest request;
        State state = State::Waiting;
        std::vector<uint8_t> bytes;
        PreparedPicture picture;
    };

    void Schedule(const std::string& folder, const std::string& taken, const TextureRequest& request);
    void Work();
    void Run(Job* job, std::unique_lock<std::mutex>* lock);
    static void Prepare(Job* job);
    std::vector<uint32_t> Buffer();

    const unsigned m_WorkerCount;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Enabled = true;
    bool m_Stopping = false;
    int m_Working = 0;     // jobs being made
    std::string m_Folder;  // the folder the jobs are from
    std::map<std::string, std::shared_ptr<Job>> m_Jobs;
    std::deque<std::shared_ptr<Job>> m_Queue;  // waiting jobs, largest file first
    std::vector<std::vector<uint32_t>> m_Spare;
    std::vector<std::thread> m_Workers;
};

}  // namespace platform::graphics
