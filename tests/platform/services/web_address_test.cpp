/*
 * Runs a table of strings through the address check, which must accept a complete http or https
 * address and refuse everything else. Accepted rows cover letter case, ports, numeric hosts and
 * percent escapes; refused ones mostly break a single rule, so a failing row points to the rule
 * concerned.
 */
#include "platform/services/web_address.h"

#include <gtest/gtest.h>

#include <string>

namespace fw {
namespace {

TEST(WebAddress, OnlyWholeWebAddressesPass) {
    // The fixed part is 20 characters long, so this string has exactly the greatest allowed length
    // and one more letter must tip it over.
    const std::string longest =
        "https://example.com/" + std::string(kMaxWebAddressLength - 20, 'a');
    struct Case {
        // A std::string, not a C string, because one row holds a zero byte: its explicit length of
        // 22 keeps the byte and the x after it, where a C string would end early and look valid.
        std::string url;
        bool ok;
    };
    // Host labels may have at most 63 characters, hence the row with 64.
    const Case cases[] = {
        {"https://example.com", true},
        {"http://example.net/p", true},
        {"HTTPS://Example.COM/Path?q=1&r=a%20b#top", true},
        {"https://play.example.com/store/apps/details?id=com.example.a%26b", true},
        {"https://127.0.0.1:8080/x", true},
        {"https://[2001:db8::1]/x", true},
        {"https://a-b.example/", true},
        {longest, true},
        {longest + "a", false},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"https://?q", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https:example.com", false},
        {"ftp://example.com", false},
        {"https://exa mple.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\tx", false},
        {"https://example.com/\nSet-Cookie", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://example.com/\x7f", false},
        {"https://example.com/caf\xc3\xa9", false},
        {"https://example.com/\"quoted\"", false},
        {"https://example.com/<script>", false},
        {"https://example.com/50%", false},
        {"https://example.com/%zz", false},
        {"https://user@example.com", false},
        {"https://example.com@evil.example", false},
        {"https://-bad.example", false},
        {"https://bad-.example", false},
        {"https://a..b", false},
        {"https://example.com.", false},
        {"https://exa_mple.com", false},
        {"https://" + std::string(64, 'a') + ".com", false},
        {"https://example.com:", false},
        {"https://example.com:99999", false},
        {"https://example.com:80a", false},
        {"https://999.1.1.1", false},
        {"https://1.2.3", false},
        {"https://[zz::1]", false},
    };
    for (const Case& c : cases) {
        // Cut to 80 characters so that the longest rows don't flood a failure message.
        SCOPED_TRACE(c.url.substr(0, 80));
        EXPECT_EQ(isWebAddress(c.url), c.ok);
    }
}

}  // namespace
}  // namespace fw
