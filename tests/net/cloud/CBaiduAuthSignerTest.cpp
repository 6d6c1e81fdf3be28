/*
 * Tests the static building blocks of CBaiduAuthSigner, then Sign, which combines them. The blocks
 * are lowercase-hex HMAC-SHA256, URI encoding, canonical query and headers, host and path
 * splitting, and a UTC timestamp. Sign adds Host and x-bce-date to the caller's header map and
 * takes the AuthPrefix for that time. It derives a key by HMAC of that prefix with the secret,
 * signs the canonical request with the key, and writes the result under authorization.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/cloud/CBaiduAuthSigner.h"

namespace {

TEST(CBaiduAuthSignerTest, HmacSha256MatchesTheKnownVectors) {
    struct Row {
        std::string key, data, hex;
    };
    const Row rows[] = {
        // RFC 4231, test case 1 and 2.
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"key", "The quick brown fox jumps over the lazy dog",
         "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.data);
        EXPECT_EQ(row.hex, CBaiduAuthSigner::HmacSha256Hex(row.key, row.data));
    }
}

TEST(CBaiduAuthSignerTest, UriEncodingKeepsOnlyUnreservedBytes) {
    struct Row {
        const char* text;
        bool keepSlash;
        const char* expected;
    };
    // Only letters, digits and -._~ pass unchanged. Every other byte becomes %XX in uppercase hex,
    // with each byte of a multi-byte UTF-8 character encoded separately. The slash is kept only
    // when keepSlash is set.
    const Row rows[] = {
        {"aZ09-._~", false, "aZ09-._~"},
        {"a b+c*", false, "a%20b%2Bc%2A"},
        {"/v1/bucket/o b", true, "/v1/bucket/o%20b"},
        {"/v1/x", false, "%2Fv1%2Fx"},
        {"中", false, "%E4%B8%AD"},
        {"", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(row.expected, CBaiduAuthSigner::UriEncode(row.text, row.keepSlash));
    }
}

TEST(CBaiduAuthSignerTest, CanonicalPartsOfARequest) {
    // CanonicalQuery sorts by name, encodes values, writes an empty value as name=, and leaves out
    // the authorization parameter.
    EXPECT_EQ("a=1&b=x%20y&empty=",
              CBaiduAuthSigner::CanonicalQuery({{"b", "x y"}, {"a", "1"}, {"empty", ""}, {"authorization", "z"}}));
    // SplitQuery reads after '?' up to '#'. It skips empty pairs, takes a name without '=' as an
    // empty value, and returns an empty map when there is no query.
    EXPECT_EQ((CBaiduAuthSigner::TextMap{{"a", "1"}, {"b", ""}, {"c", "3"}}),
              CBaiduAuthSigner::SplitQuery("http://h/p?c=3&a=1&&b#frag"));
    EXPECT_TRUE(CBaiduAuthSigner::SplitQuery("http://h/p").empty());

    const CBaiduAuthSigner::TextMap headers = {
        {"Host", "bj.bcebos.com"}, {"Content-Type", " text/plain "}, {"x-bce-date", "2015-04-27T08:23:49Z"}};
    // Header names are lowercased and sorted. Values are trimmed of surrounding spaces and
    // URI-encoded, slash and colon included.
    EXPECT_EQ("content-type:text%2Fplain\nhost:bj.bcebos.com\nx-bce-date:2015-04-27T08%3A23%3A49Z",
              CBaiduAuthSigner::CanonicalHeaders(headers));
    EXPECT_EQ("content-type;host;x-bce-date", CBaiduAuthSigner::SignedHeaders(headers));
}

TEST(CBaiduAuthSignerTest, HostPathAndTime) {
    struct Row {
        const char* url;
        bool ok;
        const char* host;
        const char* path;
    };
    // A URL without a scheme separator is refused. A URL with no path yields "/". A port stays
    // part of the host.
    const Row rows[] = {
        {"https://bj.bcebos.com/v1/test/myfolder?x=1", true, "bj.bcebos.com", "/v1/test/myfolder"},
        {"http://127.0.0.1:8080", true, "127.0.0.1:8080", "/"},
        {"no-scheme/path", false, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        std::string host = "wrong", path = "wrong";
        ASSERT_EQ(row.ok, CBaiduAuthSigner::SplitHostAndPath(row.url, &host, &path));
        if (row.ok) {
            EXPECT_EQ(row.host, host);
            EXPECT_EQ(row.path, path);
        }
    }
    EXPECT_EQ("2015-04-27T08:23:49Z", CBaiduAuthSigner::UtcTimestamp(1430123029));
    EXPECT_EQ("1970-01-01T00:00:00Z", CBaiduAuthSigner::UtcTimestamp(0));
}

TEST(CBaiduAuthSignerTest, SignAddsHostDateAndTheAuthorization) {
    const CBaiduAuthSigner signer("ak", "sk");
    CBaiduAuthSigner::TextMap headers = {{"Content-Type", "text/plain"}};
    // The space in the path becomes %20 in the canonical path, and the query pairs are re-sorted
    // to a=1&b=2.
    ASSERT_TRUE(signer.Sign("PUT", "http://bj.bcebos.com/v1/test/my file?b=2&a=1", headers, 1430123029));
    EXPECT_EQ("bj.bcebos.com", headers["Host"]);
    EXPECT_EQ("2015-04-27T08:23:49Z", headers["x-bce-date"]);

    const std::string prefix = "bce-auth-v1/ak/2015-04-27T08:23:49Z/1800";
    EXPECT_EQ(prefix, signer.AuthPrefix("2015-04-27T08:23:49Z"));
    const std::string canonical =
        "PUT\n/v1/test/my%20file\na=1&b=2\n"
        "content-type:text%2Fplain\nhost:bj.bcebos.com\nx-bce-date:2015-04-27T08%3A23%3A49Z";
    // Recomputes the expected value in Sign's two steps: a key from HMAC of the prefix with the
    // secret, then HMAC of the canonical request with that key.
    const std::string key = CBaiduAuthSigner::HmacSha256Hex("sk", prefix);
    const std::string signature = CBaiduAuthSigner::HmacSha256Hex(key, canonical);
    EXPECT_EQ(prefix + "/content-type;host;x-bce-date/" + signature, headers["authorization"]);
    EXPECT_EQ(64u, signature.size());

    CBaiduAuthSigner::TextMap untouched = {{"a", "b"}};
    // A URL that cannot be split fails Sign before any header is added.
    EXPECT_FALSE(signer.Sign("GET", "not a url", untouched, 0));
    EXPECT_EQ((CBaiduAuthSigner::TextMap{{"a", "b"}}), untouched);
}

}  // namespace
