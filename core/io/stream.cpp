#include "core/io/stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "host/file_io.h"

namespace k2210 {

// ---------------------------------------------------------------- StreamFile

StreamFile::~StreamFile() { Close(); }

bool StreamFile::OpenWith(const wchar_t* path, int flags) {
    Close();
    if (path != nullptr) fd_ = host::open_file(path, flags);
    if (fd_ < 0) {
        fd_ = -1;
        error = FileDescriptor;
        return false;
    }
    return true;
}

bool StreamFile::OpenRead(const wchar_t* path) { return OpenWith(path, O_RDONLY); }
bool StreamFile::OpenReadWrite(const wchar_t* path) { return OpenWith(path, O_RDWR); }
bool StreamFile::OpenAlways(const wchar_t* path) { return OpenWith(path, O_RDWR | O_CREAT); }
bool StreamFile::Create(const wchar_t* path) { return OpenWith(path, O_RDWR | O_CREAT | O_TRUNC); }

// No O_APPEND: a later Seek must move the write position.
bool StreamFile::OpenAppend(const wchar_t* path) {
    return OpenWith(path, O_RDWR | O_CREAT) && SeekFromEnd(0);
}

bool StreamFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return true;
}

bool StreamFile::Closed() {
    if (fd_ >= 0) return false;
    error = FileDescriptor;
    return true;
}

bool StreamFile::IsOpen() { return !Closed(); }

int StreamFile::Commit() { return fd_ >= 0 ? host::commit_file(fd_) : -1; }

bool StreamFile::Write(const void* src, std::uint32_t count) {
    if (Closed()) return false;
    const ssize_t done = ::write(fd_, src, count);
    if (done < 0 || static_cast<std::uint64_t>(done) != count) {
        error = k2210::Write;
        return false;
    }
    return true;
}

bool StreamFile::Read(void* dst, std::uint32_t count) {
    if (Closed()) return false;
    const ssize_t done = ::read(fd_, dst, count);
    if (done < 0) {
        error = k2210::Read;
        return false;
    }
    if (static_cast<std::uint64_t>(done) != count) {
        error = Eof;
        return false;
    }
    return true;
}

std::int64_t StreamFile::GetSize() { return fd_ >= 0 ? host::file_length(fd_) : 0; }

bool StreamFile::SeekTo(std::int64_t offset, int whence) {
    if (Closed()) return false;
    const off_t at = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (at < 0 || (whence == SEEK_SET && at != offset)) {
        error = k2210::Read;
        return false;
    }
    return true;
}

bool StreamFile::Seek(std::int64_t position) { return SeekTo(position, SEEK_SET); }
bool StreamFile::Skip(std::int64_t distance) { return SeekTo(distance, SEEK_CUR); }
bool StreamFile::SeekFromEnd(std::int64_t distance) { return SeekTo(distance, SEEK_END); }
bool StreamFile::Rewind() { return Seek(0); }

std::int64_t StreamFile::GetPosition() {
    if (Closed()) return -1;
    return ::lseek(fd_, 0, SEEK_CUR);
}

bool StreamFile::Truncate(std::int64_t length) {
    if (Closed()) return false;
    return host::change_size(fd_, length) == 0;
}

// -------------------------------------------------------- StreamFileBuffered

StreamFileBuffered::~StreamFileBuffered() { Close(); }

bool StreamFileBuffered::OpenWith(const wchar_t* path, const char* mode) {
    Close();
    if (path != nullptr) file_ = host::open_stream(path, mode);
    if (file_ == nullptr) {
        error = FileDescriptor;
        return false;
    }
    return true;
}

bool StreamFileBuffered::OpenRead(const wchar_t* path) { return OpenWith(path, "rb"); }
bool StreamFileBuffered::OpenReadWrite(const wchar_t* path) { return OpenWith(path, "r+b"); }
bool StreamFileBuffered::OpenAppend(const wchar_t* path) { return OpenWith(path, "ab"); }
bool StreamFileBuffered::Create(const wchar_t* path) { return OpenWith(path, "wb"); }

bool StreamFileBuffered::Close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    return true;
}

bool StreamFileBuffered::Closed() {
    if (file_ != nullptr) return false;
    error = FileDescriptor;
    return true;
}

bool StreamFileBuffered::IsOpen() { return !Closed(); }

int StreamFileBuffered::Flush() { return file_ != nullptr ? std::fflush(file_) : EOF; }

bool StreamFileBuffered::Write(const void* src, std::uint32_t count) {
    if (Closed()) return false;
    if (std::fwrite(src, 1, count, file_) != count) {
        error = k2210::Write;
        return false;
    }
    return true;
}

bool StreamFileBuffered::Read(void* dst, std::uint32_t count) {
    if (Closed()) return false;
    if (std::fread(dst, 1, count, file_) != count) {
        error = std::feof(file_) ? Eof : k2210::Read;
        return false;
    }
    return true;
}

std::int64_t StreamFileBuffered::GetSize() {
    return file_ != nullptr ? host::file_length(::fileno(file_)) : 0;
}

bool StreamFileBuffered::SeekTo(std::int64_t offset, int whence) {
    if (Closed()) return false;
    if (::fseeko(file_, static_cast<off_t>(offset), whence) != 0) {
        error = k2210::Read;
        return false;
    }
    return true;
}

bool StreamFileBuffered::Seek(std::int64_t position) { return SeekTo(position, SEEK_SET); }
bool StreamFileBuffered::Skip(std::int64_t distance) { return SeekTo(distance, SEEK_CUR); }
bool StreamFileBuffered::SeekFromEnd(std::int64_t distance) { return SeekTo(distance, SEEK_END); }
bool StreamFileBuffered::Rewind() { return Seek(0); }

std::int64_t StreamFileBuffered::GetPosition() {
    if (Closed()) return -1;
    return ::ftello(file_);
}

bool StreamFileBuffered::Truncate(std::int64_t length) {
    if (Closed()) return false;
    return host::change_size(::fileno(file_), length) == 0;
}

// ----------------------------------------------------------------- StreamMem

StreamMem::~StreamMem() { Clear(); }

void StreamMem::Clear() {
    data_ = nullptr;
    size_ = 0;
    vector_ = nullptr;
    position_ = 0;
}

void StreamMem::Sync() {
    if (vector_ == nullptr) return;
    data_ = vector_->data();
    size_ = static_cast<std::uint32_t>(
        std::min<std::size_t>(vector_->size(), std::numeric_limits<std::uint32_t>::max()));
    position_ = std::min(position_, size_);
}

bool StreamMem::Attach(void* data, std::uint32_t size) {
    Clear();
    if (data == nullptr || size == 0) {
        error = FileDescriptor;
        return false;
    }
    data_ = static_cast<std::uint8_t*>(data);
    size_ = size;
    return true;
}

bool StreamMem::AttachVector(std::vector<std::uint8_t>* vector) {
    Clear();
    if (vector == nullptr) {
        error = FileDescriptor;
        return false;
    }
    vector_ = vector;
    Sync();
    return true;
}

bool StreamMem::Detach() {
    Clear();
    return true;
}

bool StreamMem::Write(const void* src, std::uint32_t count) {
    Sync();
    if (data_ == nullptr && vector_ == nullptr) {
        error = k2210::Write;
        return false;
    }
    if (position_ == size_) {
        if (vector_ == nullptr) {
            error = Eof;
            return false;
        }
        // The stream addresses at most 4 GiB; refuse to grow past that.
        if (count > std::numeric_limits<std::uint32_t>::max() - size_) {
            error = k2210::Write;
            return false;
        }
        try {
            vector_->resize(vector_->size() + count);
        } catch (const std::exception&) {
            error = k2210::Write;
            return false;
        }
        Sync();
    }
    const std::uint32_t n = std::min(count, size_ - position_);
    if (n > 0) std::memcpy(data_ + position_, src, n);
    position_ += n;
    if (n < count) {
        error = Eof;
        return false;
    }
    return true;
}

bool StreamMem::Read(void* dst, std::uint32_t count) {
    Sync();
    if (data_ == nullptr && vector_ == nullptr) {
        error = k2210::Write;  // the same code as for Write, by design of the format layer
        return false;
    }
    if (position_ == size_) {
        error = Eof;
        return false;
    }
    const std::uint32_t n = std::min(count, size_ - position_);
    if (n > 0) std::memcpy(dst, data_ + position_, n);
    position_ += n;
    if (n < count) {
        error = Eof;
        return false;
    }
    return true;
}

std::int64_t StreamMem::GetSize() {
    Sync();
    return size_;
}

bool StreamMem::MoveTo(std::int64_t base, std::int64_t distance) {
    Sync();
    std::int64_t target = 0;
    if (__builtin_add_overflow(base, distance, &target) || target < 0 || target > size_) {
        error = Eof;
        position_ = size_;
        return false;
    }
    position_ = static_cast<std::uint32_t>(target);
    return true;
}

bool StreamMem::Seek(std::int64_t position) { return MoveTo(0, position); }
bool StreamMem::Skip(std::int64_t distance) {
    Sync();
    return MoveTo(position_, distance);
}
bool StreamMem::SeekFromEnd(std::int64_t distance) {
    Sync();
    return MoveTo(size_, distance);
}

bool StreamMem::Rewind() {
    position_ = 0;
    return true;
}

std::int64_t StreamMem::GetPosition() {
    Sync();
    return position_;
}

bool StreamMem::Truncate(std::int64_t length) {
    Sync();
    if (position_ > length) position_ = static_cast<std::uint32_t>(std::max<std::int64_t>(length, 0));
    return true;
}

}  // namespace k2210
