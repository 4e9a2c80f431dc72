#include "platform/graphics/picture_prefetch.h"

#include "platform/file.h"
#include "platform/picture_files.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

namespace platform::graphics {
namespace {

// Buffers kept for the workers' next pictures while a list is loaded.
constexpr size_t kMaxSpareBuffers = 8;

unsigned WorkerCount() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 0;  // a page without threads loads its pictures itself
#else
    // Workers beside the loading thread; a few suffice to stay ahead of it.
    constexpr unsigned kMaxWorkers = 7;
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, kMaxWorkers);
#endif
}

}  // namespace

size_t ChainTexels(UINT width, UINT height, UINT levels) {
    size_t texels = 0;
    for (UINT i = 0; i < levels; ++i) {
        texels += size_t(std::max(1u, width >> i)) * std::max(1u, height >> i);
    }
    return texels;
}

void PreparePicture(const std::string& name, const TextureRequest& request, std::vector<uint8_t>* bytes,
                    PreparedPicture* picture) {
    codec::DecodedImage& image = ScratchImage();
    const HRESULT read = codec::ReadWholeFile(name.c_str(), bytes);
    picture->decoded = read == D3D_OK ? codec::DecodeImage(bytes->data(), bytes->size(), false, &image) : read;
    if (picture->decoded != D3D_OK) {
        return;
    }
    picture->header.width = image.width;
    picture->header.height = image.height;
    picture->header.fileFormat = image.fileFormat;
    picture->header.hasAlpha = image.hasAlpha;
    picture->width = ChosenSize(request.width, image.width);
    picture->height = ChosenSize(request.height, image.height);
    picture->levels = ChosenLevels(request.mipLevels, picture->width, picture->height);
    picture->texels.clear();
    picture->texels.reserve(ChainTexels(picture->width, picture->height, picture->levels));
    MakeLevels(&image, request, picture->levels, [&](UINT, const Picture& level) {
        picture->texels.insert(picture->texels.end(), level.texels.begin(), level.texels.end());
        return true;
    });
}

PicturePrefetch& PicturePrefetch::Shared() {
    static PicturePrefetch prefetch(WorkerCount());
    return prefetch;
}

PicturePrefetch::PicturePrefetch(unsigned workers, PrepareFunction prepare)
    : m_WorkerCount(workers), m_Prepare(std::move(prepare)) {}

PicturePrefetch::~PicturePrefetch() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    StopWorkers(&lock);
}

// With the lock held: forgets the list and every job not taken. A worker on
// one finishes it for nobody.
void PicturePrefetch::DropLocked() {
    m_Names.clear();
    m_Jobs.clear();
    m_HasRequest = false;
}

// With the lock held, which it lets go while the workers end.
void PicturePrefetch::StopWorkers(std::unique_lock<std::mutex>* lock) {
    m_Stopping = true;
    m_Changed.notify_all();
    std::vector<std::thread> workers = std::move(m_Workers);
    m_Workers.clear();
    lock->unlock();
    for (std::thread& worker : workers) {
        worker.join();
    }
    lock->lock();
    m_Stopping = false;
}

void PicturePrefetch::SetEnabled(bool enabled) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Enabled = enabled;
    if (!enabled) {
        DropLocked();
    }
}

void PicturePrefetch::Expect(std::vector<std::string> names) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    DropLocked();
    m_Read.clear();
    if (!m_Enabled || m_WorkerCount == 0) {
        return;
    }
    m_Names.reserve(names.size());
    for (size_t place = 0; place < names.size(); ++place) {
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(NativeFilePath(names[place]), error);
        m_Names.push_back({std::move(names[place]), place, error ? 0 : size});
    }
    std::stable_sort(m_Names.begin(), m_Names.end(),
                     [](const Expected& a, const Expected& b) { return a.size > b.size; });
}

// With the lock held: the loader asks for the name at this place of the list,
// so it will not ask for those before it; what is made or waits for them goes.
void PicturePrefetch::DropBefore(size_t place) {
    std::erase_if(m_Jobs, [&](const std::shared_ptr<Job>& job) { return job->place < place; });
    std::erase_if(m_Names, [&](const Expected& expected) { return expected.place < place; });
}

void PicturePrefetch::End() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    DropLocked();
    m_Spare.clear();
    m_Spare.shrink_to_fit();
    // The workers stay for the next list, idle; they let go of their decoded
    // pictures' memory.
    ++m_Ends;
    m_Changed.notify_all();
}

bool PicturePrefetch::Take(const std::string& name, const std::vector<uint8_t>& bytes, const TextureRequest& request,
                           PreparedPicture* picture) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (!m_Enabled || m_WorkerCount == 0) {
        return false;
    }
    if (!m_HasRequest) {
        // The list's pictures are made for the request of its first load.
        m_Request = request;
        m_HasRequest = true;
    }
    std::shared_ptr<Job> job;
    const auto given =
        std::find_if(m_Jobs.begin(), m_Jobs.end(), [&](const std::shared_ptr<Job>& j) { return j->name == name; });
    const auto waiting =
        std::find_if(m_Names.begin(), m_Names.end(), [&](const Expected& expected) { return expected.name == name; });
    if (given != m_Jobs.end()) {
        job = *given;
        m_Jobs.erase(given);
        DropBefore(job->place);
    } else if (waiting != m_Names.end()) {
        // No worker has it: the caller makes it.
        const size_t place = waiting->place;
        m_Names.erase(waiting);
        DropBefore(place);
    }
    TopUp();
    if (!job || job->state == State::Waiting) {
        // Not on the list, or not begun: the caller makes it itself,
        // straight into its texture, rather than wait for a worker.
        return false;
    }
    m_Changed.wait(lock, [&] { return job->state == State::Done || job->state == State::Failed; });
    if (job->state == State::Failed || job->bytes != bytes || !job->request.SameTexels(request)) {
        // The worker could not make it, the file changed since the worker
        // read it, or the caller asks for other texels.
        KeepBuffer(std::move(job->picture.texels));
        return false;
    }
    *picture = std::move(job->picture);
    return true;
}

void PicturePrefetch::Recycle(std::vector<uint32_t>&& texels) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    KeepBuffer(std::move(texels));
}

// With the lock held.
void PicturePrefetch::KeepBuffer(std::vector<uint32_t>&& texels) {
    // Only while a list is loaded: afterwards nobody needs them.
    if (m_HasRequest && m_Spare.size() < kMaxSpareBuffers) {
        m_Spare.push_back(std::move(texels));
    }
}

// With the lock held: gives the workers the largest files of the list not
// given yet, as many as may be held.
void PicturePrefetch::TopUp() {
    bool added = false;
    while (m_HasRequest && !m_Names.empty() && m_Jobs.size() < kMaxAhead) {
        auto job = std::make_shared<Job>();
        job->name = std::move(m_Names.front().name);
        job->place = m_Names.front().place;
        job->request = m_Request;
        m_Names.erase(m_Names.begin());
        m_Jobs.push_back(std::move(job));
        added = true;
    }
    if (!added) {
        return;
    }
    while (m_Workers.size() < m_WorkerCount) {
        try {
            m_Workers.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;  // fewer workers; with none the loader makes every picture
        }
    }
    m_Changed.notify_all();
}

// With the lock held.
std::shared_ptr<PicturePrefetch::Job> PicturePrefetch::NextWaiting() {
    for (const std::shared_ptr<Job>& job : m_Jobs) {
        if (job->state == State::Waiting) {
            return job;
        }
    }
    return nullptr;
}

// With the lock held.
std::vector<uint32_t> PicturePrefetch::Buffer() {
    if (m_Spare.empty()) {
        return {};
    }
    std::vector<uint32_t> buffer = std::move(m_Spare.back());
    m_Spare.pop_back();
    return buffer;
}

void PicturePrefetch::Work() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    unsigned ends = m_Ends;
    while (true) {
        std::shared_ptr<Job> job;
        m_Changed.wait(lock, [&] { return m_Stopping || m_Ends != ends || (job = NextWaiting()) != nullptr; });
        if (m_Stopping) {
            return;
        }
        if (m_Ends != ends) {
            ends = m_Ends;
            lock.unlock();
            ScratchImage() = codec::DecodedImage();
            lock.lock();
            continue;
        }
        Run(job, &lock);
    }
}

// Called and returning with the lock held, which it lets go while it works.
// The job's bytes and picture are the calling thread's while it works.
void PicturePrefetch::Run(const std::shared_ptr<Job>& job, std::unique_lock<std::mutex>* lock) {
    job->state = State::Working;
    ++m_Working;
    m_Read.push_back(job->name);
    job->picture.texels = Buffer();
    lock->unlock();
    State outcome = State::Done;
    try {
        m_Prepare(job->name, job->request, &job->bytes, &job->picture);
    } catch (const std::exception&) {
        // Out of memory (or a size the library refuses) here: the loader
        // makes the picture itself and reports what it finds.
        outcome = State::Failed;
    }
    if (outcome == State::Failed) {
        job->bytes = std::vector<uint8_t>();
        job->picture = PreparedPicture();
    }
    lock->lock();
    job->state = outcome;
    --m_Working;
    m_Changed.notify_all();
}

void PicturePrefetch::WaitUntilIdle() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [&] { return m_Working == 0 && NextWaiting() == nullptr; });
}

size_t PicturePrefetch::Held() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Jobs.size();
}

std::vector<std::string> PicturePrefetch::FilesRead() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Read;
}

}  // namespace platform::graphics

namespace platform {

void ExpectPictureFiles(std::vector<std::string> fileNames) {
    graphics::PicturePrefetch::Shared().Expect(std::move(fileNames));
}

void EndPictureFiles() {
    graphics::PicturePrefetch::Shared().End();
}

}  // namespace platform
