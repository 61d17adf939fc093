#include "upload/HttpRequest.h"

#include "support/QtPrinting.h"
#include "upload/FerryboxUploadError.h"
#include "upload/TransportError.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace snapvane {

namespace {

HttpRequest presign(const char* baseURL, const QString& filename = u"a.png"_s,
                    qint64 fileSize = 7) {
    const QUrl url(QLatin1String(baseURL), QUrl::StrictMode);
    return HttpRequest::presign(url, filename, fileSize, QString::fromUtf8("k"));
}

HttpRequest put(const char* address) {
    return HttpRequest::put(QString::fromUtf8(address), "data");
}

/// From one text to another.
using Row = std::pair<const char*, const char*>;

std::string rowName(const ::testing::TestParamInfo<Row>& row) {
    return std::to_string(row.index);
}

class PresignTargets : public ::testing::TestWithParam<Row> {};
class PutTargets : public ::testing::TestWithParam<Row> {};
class Hosts : public ::testing::TestWithParam<Row> {};

} // namespace

TEST_P(PresignTargets, AddOneComponentToTheBase) {
    EXPECT_EQ(presign(GetParam().first).target, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    Bases, PresignTargets,
    ::testing::Values(Row("https://a.example", "/presign"), Row("https://a.example/", "/presign"),
                      Row("https://a.example/api", "/api/presign"),
                      Row("https://a.example/api/", "/api/presign"),
                      Row("https://a.example/a/b%20c%2Fd", "/a/b%20c%2Fd/presign"),
                      Row("http://[::1]:1/", "/presign")),
    rowName);

TEST_P(PutTargets, AreTakenToTheLetter) {
    EXPECT_EQ(put(GetParam().first).target, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, PutTargets,
    ::testing::Values(Row("https://a.example", "/"), Row("https://a.example/", "/"),
                      Row("https://a.example?x=1", "/?x=1"), Row("https://a.example#f", "/"),
                      Row("https://a.example/x#f", "/x"), Row("https://a.example/x?a#f?b", "/x?a"),
                      Row("https://a.example/%2f%2F%41%7e~+", "/%2f%2F%41%7e~+"),
                      Row("https://a.example/x?s=%2b%2B+%3d=&t=a/b?c", "/x?s=%2b%2B+%3d=&t=a/b?c"),
                      Row("https://a.example/a/../b//c/.", "/a/../b//c/."),
                      Row("https://a.example/a b", "/a%20b"),
                      Row("https://a.example/\xc3\xbc?\xc3\xbc", "/%C3%BC?%C3%BC"),
                      Row("https://user:word@a.example:8443/x", "/x"),
                      Row("https://[2001:db8::1]:8443/x", "/x"),
                      Row("https://a.example/x ", "/x%20")),
    rowName);

TEST(PutTarget, CannotEndTheRequestLine) {
    const QByteArray target = put("https://a.example/x HTTP/1.1\r\nX-Other: 1\r\n\r\n").target;
    EXPECT_FALSE(target.contains(' '));
    EXPECT_FALSE(target.contains('\r'));
    EXPECT_FALSE(target.contains('\n'));
}

TEST_P(Hosts, NameThePortWhereItIsGiven) {
    HttpRequest request = put(GetParam().first);
    const QByteArray head = request.takeHead();
    EXPECT_TRUE(head.contains("\r\nHost: " + QByteArray(GetParam().second) + "\r\n"))
        << head.constData();
}

INSTANTIATE_TEST_SUITE_P(Servers, Hosts,
                         ::testing::Values(Row("https://a.example/x", "a.example"),
                                           Row("https://a.example:8443/x", "a.example:8443"),
                                           Row("https://a.example:443/x", "a.example"),
                                           Row("http://a.example:80/x", "a.example"),
                                           Row("http://a.example:443/x", "a.example:443"),
                                           Row("https://user:word@a.example/x", "a.example"),
                                           Row("https://1.2.3.4:5/x", "1.2.3.4:5"),
                                           Row("https://[2001:db8::1]:8443/x",
                                               "[2001:db8::1]:8443"),
                                           Row("https://b\xc3\xbc"
                                               "cher.example/x",
                                               "xn--bcher-kva.example")),
                         rowName);

TEST(PresignRequest, EscapesTheName) {
    EXPECT_EQ(presign("https://a.example", u"a\"\\\n\u00fc.png"_s).body,
              QByteArray("{\"contentType\":\"image/png\",\"fileSize\":7,"
                         "\"filename\":\"a\\\"\\\\\\n\xc3\xbc.png\"}"));
}

TEST(PresignRequest, SizesAreIntegersHoweverLarge) {
    EXPECT_TRUE(presign("https://a.example", u"x"_s, 9007199254740993)
                    .body.contains("\"fileSize\":9007199254740993,"));
}

TEST(PresignRequest, HeadIsComplete) {
    HttpRequest request = presign("https://a.example/api");
    EXPECT_EQ(request.takeHead(), "POST /api/presign HTTP/1.1\r\n"
                                  "Host: a.example\r\n"
                                  "Content-Type: application/json\r\n"
                                  "Content-Length: " +
                                      QByteArray::number(request.body.size()) +
                                      "\r\n"
                                      "X-API-Key: k\r\n"
                                      "Connection: close\r\n\r\n");
}

TEST(PutRequest, HeadIsComplete) {
    HttpRequest request = put("https://a.example/x?y");
    EXPECT_EQ(request.takeHead(), "PUT /x?y HTTP/1.1\r\n"
                                  "Host: a.example\r\n"
                                  "Content-Type: image/png\r\n"
                                  "Content-Length: 4\r\n"
                                  "Connection: close\r\n\r\n");
}

TEST(PutRequest, HasNoBodyOfItsOwn) {
    const QByteArray data(1024 * 1024, 'x');
    const HttpRequest request = HttpRequest::put(u"https://a.example/x"_s, data);
    EXPECT_EQ(request.body.constData(), data.constData());
}

class ApiKeys : public ::testing::Test {
protected:
    static HttpRequest requestWith(QString key) {
        return HttpRequest::presign(QUrl(u"https://a.example"_s), u"a.png"_s, 7, std::move(key));
    }
};

TEST_F(ApiKeys, AreSentAsTheyAre) {
    EXPECT_TRUE(
        requestWith(u"k\u00fc: 1\""_s).takeHead().contains("\r\nX-API-Key: k\xc3\xbc: 1\"\r\n"));
}

TEST_F(ApiKeys, AreWipedWhereTheyWere) {
    QString key(u"0123456789abcdef"_s);
    key.detach();
    // Shares the buffer, as a forgotten copy would.
    const QString same = key;
    HttpRequest request = requestWith(std::move(key));
    EXPECT_EQ(same, QString(16, QChar(0)));
    const HttpRequest copy = request;
    EXPECT_TRUE(request.takeHead().contains("0123456789abcdef"));
    EXPECT_EQ(request.apiKey, QByteArray());
    EXPECT_EQ(copy.apiKey, QByteArray(16, '\0'));
}

TEST_F(ApiKeys, WithControlCharactersAreRefused) {
    for (const char* key : {"a\nb", "a\rb", "\x01", "a\x7f"}) {
        EXPECT_THROW(requestWith(QLatin1String(key)), LocalizedError) << key;
    }
    EXPECT_THROW(requestWith(QString(QChar(0))), LocalizedError);
}

} // namespace snapvane
