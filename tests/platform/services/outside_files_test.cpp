// Outside files (scenes, settings, step scripts) are read only when they are regular files
// within their limit; anything else is a clear error, never a hang.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

#include "platform/services/bounded_file.h"
#include "platform/services/config.h"
#include "support/temp_dir.h"

namespace fw {
namespace {

using test::TempDir;

TEST(OutsideFiles, AFileIsReadUpToItsLimitAndRefusedOneByteOver) {
    TempDir dir;
    const auto atLimit = dir.write("at.json", std::string(100, 'a'));
    const auto over = dir.write("over.json", std::string(101, 'a'));
    // The reason comes back without the file name, so a caller that knows the path can put it in
    // front, as the settings loader's errors show below.
    std::string text, why;
    EXPECT_TRUE(readBoundedFile(atLimit, 100, text, why)) << why;
    EXPECT_EQ(text.size(), 100u);
    EXPECT_FALSE(readBoundedFile(over, 100, text, why));
    EXPECT_EQ(why, "larger than the 100 bytes limit");
    EXPECT_FALSE(readBoundedFile(dir.path() / "absent.json", 100, text, why));
    EXPECT_EQ(why, "cannot be read: No such file or directory");
    EXPECT_FALSE(readBoundedFile(dir.path(), 100, text, why));
    EXPECT_EQ(why, "is a directory, not a regular file");
}

// Opening a pipe for reading normally blocks until something opens it for writing, so the read
// runs on its own thread and the test can give up waiting after ten seconds.
TEST(OutsideFiles, APipeWithNoWriterIsRefusedAtOnce) {
    TempDir dir;
    const auto fifo = dir.path() / "scene.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto read = std::async(std::launch::async, [&] {
        std::string text, why;
        const bool ok = readBoundedFile(fifo, 1024, text, why);
        return ok ? std::string("read") : why;
    });
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Let the blocked open go on, so that the test can end and say why.
        const int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (w >= 0) ::close(w);
        ADD_FAILURE() << "reading a pipe with no writer waited";
    }
    EXPECT_EQ(read.get(), "is a pipe, not a regular file");
}

TEST(OutsideFiles, LimitsAreNamedInTheirOwnUnit) {
    EXPECT_EQ(sizeText(16 * 1024 * 1024), "16 MB");
    EXPECT_EQ(sizeText(64 * 1024), "64 KB");
    // 1536 is one and a half KB, so rounding to a unit would misstate the limit.
    EXPECT_EQ(sizeText(1536), "1536 bytes");  // not a whole number of KB
    EXPECT_EQ(sizeText(100), "100 bytes");
}

TEST(OutsideFiles, TheSettingsAreTextsByKeyAndAnythingElseIsNamed) {
    struct Case {
        const char* json;
        const char* error;  // after the file name; empty: loads
    };
    const Case cases[] = {
        {R"({"privacy": "https://example.com/privacy"})", ""},
        {R"({"privacy": 7})", R"("privacy" must be a text)"},
        {R"(["privacy"])", "expected a JSON object of texts"},
        {R"({"privacy": )", "expected a JSON object of texts"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto file = dir.write("settings.json", c.json);
        Config config;
        std::string error;
        // An empty expected error means the load must succeed; the same test picks the expected
        // text below, where a failure is prefixed with the file's path.
        EXPECT_EQ(config.load(file, error), *c.error == 0);
        EXPECT_EQ(error, *c.error ? file.string() + ": " + c.error : "");
    }
    Config config;
    std::string error;
    ASSERT_TRUE(config.load(dir.write("s.json", R"({"privacy": "https://a.example"})"), error));
    EXPECT_EQ(config.get("privacy"), "https://a.example");
    // A missing key yields the caller's fallback.
    EXPECT_EQ(config.get("rate", "none"), "none");
    // One byte over the limit, and all spaces, so it is not valid JSON either: the message shows
    // that size is judged before content.
    const auto huge = dir.write("huge.json", std::string(Config::kMaxFileBytes + 1, ' '));
    EXPECT_FALSE(config.load(huge, error));
    EXPECT_EQ(error, huge.string() + ": larger than the 64 KB limit");
}

}  // namespace
}  // namespace fw
