// Opens without blocking (a FIFO with no writer would wait for good), then judges the open file
// itself with fstat, so that what is checked is what is read even if the path changes meanwhile.
#include "platform/services/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fw {

namespace {

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

std::string typeText(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

std::string tooLarge(uintmax_t maxBytes) {
    return "larger than the " + sizeText(maxBytes) + " limit";
}

// Reads at most maxBytes + 1, so that a file that grew after fstat is still caught.
bool readAll(int fd, uintmax_t maxBytes, std::string& text, std::string& why) {
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("cannot be read: ") + std::strerror(errno);
            return false;
        }
        if (n == 0) return true;
        text.append(buffer, size_t(n));
        if (text.size() > maxBytes) {
            why = tooLarge(maxBytes);
            return false;
        }
    }
}

}  // namespace

bool readBoundedFile(const std::filesystem::path& file, uintmax_t maxBytes, std::string& text,
                     std::string& why) {
    Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        why = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        why = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "is " + typeText(st.st_mode) + ", not a regular file";
        return false;
    }
    if (uintmax_t(st.st_size) > maxBytes) {
        why = tooLarge(maxBytes);
        return false;
    }
    return readAll(fd.get(), maxBytes, text, why);
}

std::string sizeText(uintmax_t bytes) {
    constexpr uintmax_t kKb = 1024, kMb = kKb * 1024;
    if (bytes >= kMb && bytes % kMb == 0) return std::to_string(bytes / kMb) + " MB";
    if (bytes >= kKb && bytes % kKb == 0) return std::to_string(bytes / kKb) + " KB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace fw
