#include "platform/graphics/picture_prefetch.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/file.h"

namespace platform::graphics {
namespace {

// Buffers kept for the workers' next pictures.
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

// The name up to and including its last '\' or '/': ".\Graphics\" for
// ".\Graphics\Kugel00.png"; empty for a name without a folder.
std::string FolderPrefix(const std::string& name) {
    const size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

bool PictureExtension(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

struct FolderEntry {
    std::string name;
    uintmax_t size;
};

// The PNG and JPEG files of a folder under the names a loader gives them
// (the folder's prefix and the file's name).
std::vector<FolderEntry> FolderPictures(const std::string& prefix) {
    std::vector<FolderEntry> pictures;
    std::error_code error;
    const std::filesystem::path folder = prefix.empty() ? std::filesystem::path(".") : NativeFilePath(prefix);
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path& file = it->path();
        std::error_code sizeError;
        const uintmax_t size = it->file_size(sizeError);
        if (!sizeError && it->is_regular_file(sizeError) && PictureExtension(file)) {
            pictures.push_back({prefix + file.filename().string(), size});
        }
    }
    return pictures;
}

}  // namespace

size_t ChainTexels(UINT width, UINT height, UINT levels) {
    size_t texels = 0;
    for (UINT i = 0; i < levels; ++i) {
        texels += size_t(std::max(1u, width >> i)) * std::max(1u, height >> i);
    }
    return texels;
}

PicturePrefetch& PicturePrefetch::Shared() {
    static PicturePrefetch prefetch(WorkerCount());
    return prefetch;
}

PicturePrefetch::PicturePrefetch(unsigned workers) : m_WorkerCount(workers) {}

PicturePrefetch::~PicturePrefetch() {
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Changed.notify_all();
    for (std::thread& worker : m_Workers) {
        worker.join();
    }
}

void PicturePrefetch::SetEnabled(bool enabled) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Enabled = enabled;
    if (!enabled) {
        m_Jobs.clear();
        m_Queue.clear();
        m_Folder.clear();
    }
}

bool PicturePrefetch::Take(const std::string& name, const std::vector<uint8_t>& bytes, const TextureRequest& request,
                           PreparedPicture* picture) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (!m_Enabled || m_WorkerCount == 0) {
        return false;
    }
    const auto found = m_Jobs.find(name);
    if (found == m_Jobs.end()) {
        Schedule(FolderPrefix(name), name, request);
        return false;
    }
    const std::shared_ptr<Job> job = found->second;
    m_Jobs.erase(found);
    if (job->state == State::Waiting) {
        // Not begun: the caller makes it itself, straight into its texture,
        // rather than wait for a worker.
        m_Queue.erase(std::find(m_Queue.begin(), m_Queue.end(), job));
        return false;
    }
    m_Changed.wait(lock, [&] { return job->state == State::Done; });
    if (job->bytes != bytes || !job->request.SameTexels(request)) {
        // The file changed since the worker read it, or the caller asks for
        // other texels.
        if (m_Spare.size() < kMaxSpareBuffers) {
            m_Spare.push_back(std::move(job->picture.texels));
        }
        return false;
    }
    *picture = std::move(job->picture);
    return true;
}

void PicturePrefetch::Recycle(std::vector<uint32_t>&& texels) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Spare.size() < kMaxSpareBuffers) {
        m_Spare.push_back(std::move(texels));
    }
}

// With the lock held.
void PicturePrefetch::Schedule(const std::string& folder, const std::string& taken, const TextureRequest& request) {
    if (folder != m_Folder) {
        // Only one folder at a time: what another folder's pictures became
        // is dropped (a worker on one finishes it for nobody).
        m_Jobs.clear();
        m_Queue.clear();
        m_Folder = folder;
    }
    std::vector<FolderEntry> pictures = FolderPictures(folder);
    std::sort(pictures.begin(), pictures.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return a.size != b.size ? a.size > b.size : a.name < b.name;
    });
    bool added = false;
    for (const FolderEntry& entry : pictures) {
        if (entry.name == taken || m_Jobs.count(entry.name) != 0) {
            continue;
        }
        auto job = std::make_shared<Job>();
        job->name = entry.name;
        job->request = request;
        m_Jobs.emplace(entry.name, job);
        m_Queue.push_back(job);
        added = true;
    }
    if (!added) {
        return;
    }
    while (m_Workers.size() < m_WorkerCount) {
        m_Workers.emplace_back([this] { Work(); });
    }
    m_Changed.notify_all();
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
    while (true) {
        m_Changed.wait(lock, [&] { return m_Stopping || !m_Queue.empty(); });
        if (m_Stopping) {
            return;
        }
        const std::shared_ptr<Job> job = m_Queue.front();
        m_Queue.pop_front();
        Run(job.get(), &lock);
    }
}

// Called and returning with the lock held, which it lets go while it works.
void PicturePrefetch::Run(Job* job, std::unique_lock<std::mutex>* lock) {
    job->state = State::Working;
    ++m_Working;
    PreparedPicture& picture = job->picture;
    picture.texels = Buffer();
    lock->unlock();
    Prepare(job);
    lock->lock();
    job->state = State::Done;
    --m_Working;
    m_Changed.notify_all();
}

void PicturePrefetch::WaitUntilIdle() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [&] { return m_Queue.empty() && m_Working == 0; });
}

// The job's bytes and picture are the calling thread's while it works.
void PicturePrefetch::Prepare(Job* job) {
    PreparedPicture& picture = job->picture;
    codec::DecodedImage& image = ScratchImage();
    const HRESULT read = codec::ReadWholeFile(job->name.c_str(), &job->bytes);
    picture.decoded = read == D3D_OK ? codec::DecodeImage(job->bytes.data(), job->bytes.size(), false, &image) : read;
    if (picture.decoded != D3D_OK) {
        return;
    }
    picture.header.width = image.width;
    picture.header.height = image.height;
    picture.header.fileFormat = image.fileFormat;
    picture.header.hasAlpha = image.hasAlpha;
    picture.width = ChosenSize(job->request.width, image.width);
    picture.height = ChosenSize(job->request.height, image.height);
    picture.levels = ChosenLevels(job->request.mipLevels, picture.width, picture.height);
    picture.texels.clear();
    picture.texels.reserve(ChainTexels(picture.width, picture.height, picture.levels));
    MakeLevels(&image, job->request, picture.levels, [&](UINT, const Picture& level) {
        picture.texels.insert(picture.texels.end(), level.texels.begin(), level.texels.end());
        return true;
    });
}

}  // namespace platform::graphics
