#include "tests/framequarry/FrameQuarryFixture.h"

namespace framequarry_tests {
namespace {

using Open = fake::StreamingFiles::Open;

constexpr char preview[] = "Virtual:FQ https://m.test:8443/p/a%20b.mp4?sig=1&x=2";
constexpr char remoteName[] = "/p/a%20b.mp4?sig=1&x=2";

class OpenFile : public FrameQuarryTest {
protected:
    Zq::Ptr<iFile> open(std::string const& path = preview) {
        return resource.openFile(wide(path), 1, 0, 1, 0);
    }
    static std::string contentOf(Zq::Ptr<iFile> const& file) {
        std::string bytes(100, '\0');
        std::int64_t const count = file->read(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        return bytes.substr(0, static_cast<std::size_t>(count));
    }
};

TEST_F(OpenFile, ThePreviewStreamsFromItsWholePathWithoutAStore) {
    host.streams.put("m.test:8443", remoteName, "preview");
    Zq::Ptr<iFile> const file = open();
    ASSERT_TRUE(file);
    EXPECT_EQ(contentOf(file), "preview");
    EXPECT_EQ(host.streams.opened(), (std::vector<Open>{{"m.test:8443", remoteName, preview, ""}}));
    EXPECT_TRUE(host.log.lines().empty());
}

TEST_F(OpenFile, APlainAddressOpensToo) {
    (void)open("http://m.test/1.mp4");
    (void)open("http://m.test");
    EXPECT_EQ(host.streams.opened(), (std::vector<Open>{{"m.test", "/1.mp4", "http://m.test/1.mp4", ""},
                                                        {"m.test", "/", "http://m.test", ""}}));
}

TEST_F(OpenFile, ThereIsOneTryAndNoOther) {
    Zq::Ptr<iFile> const file = open();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->getSize(), 0U);
    host.streams.refuse(remoteName);
    EXPECT_FALSE(open());
    EXPECT_EQ(host.streams.opened().size(), 2U);
    EXPECT_TRUE(host.log.lines().empty());
}

TEST_F(OpenFile, EachFileHasAServerOfItsOwnWithNameAndFlagAndNothingElse) {
    resource.signedInUser = L"ada";
    connect();
    (void)open();
    (void)open();
    (void)open("Virtual:FQ http://other.test/1.mp4");
    std::vector<HTTPConnectionInfo> const made = host.network.connections();
    ASSERT_EQ(made.size(), 4U); // the first is the service's
    EXPECT_EQ(utf8(made[1].server), "m.test:8443");
    EXPECT_EQ(utf8(made[2].server), "m.test:8443");
    EXPECT_EQ(utf8(made[3].server), "other.test");
    EXPECT_EQ(made[1].secure, 1);
    EXPECT_EQ(made[3].secure, 0);
    for (std::size_t i = 1; i < made.size(); ++i) {
        EXPECT_EQ(made[i].port, 0);
        EXPECT_TRUE(made[i].user.isEmpty());
        EXPECT_TRUE(made[i].realm.isEmpty());
        EXPECT_TRUE(made[i].headers.empty());
        EXPECT_TRUE(made[i].userAgent.isEmpty());
    }
    EXPECT_EQ(host.network.requestCount(), 0U);
}

TEST_F(OpenFile, TheFourIntegersAreNotRead) {
    host.streams.put("m.test:8443", remoteName, "preview");
    EXPECT_TRUE(resource.openFile(wide(preview), 0, 0, 0, 0));
    EXPECT_TRUE(resource.openFile(wide(preview), -1, 99, 7, 3));
    EXPECT_EQ(host.streams.opened()[0], host.streams.opened()[1]);
}

TEST_F(OpenFile, WhatIsNoAddressOpensNothing) {
    for (std::string const path : {"", "/a/b.mp4", "a.mp4", "Virtual:FQ ", "Virtual:FQ /a.mp4",
                                   "file:///etc/passwd.mp4", "ftp://m.test/a.mp4", "https:///a.mp4",
                                   "https://user:secret@m.test/a.mp4", "https://m.test/a\r\nb.mp4"}) {
        EXPECT_FALSE(open(path)) << path;
    }
    EXPECT_TRUE(host.network.connections().empty());
    EXPECT_TRUE(host.streams.opened().empty());
    EXPECT_TRUE(host.log.lines().empty());
}

TEST_F(OpenFile, WithoutAServerObjectNothingOpens) {
    class Nowhere final : public iNetwork {
    public:
        Zq::Ptr<iHTTPServer> createHTTPServer(HTTPConnectionInfo const&) override { return {}; }
        WideString encodeUrlComponent(WideString const& text) override { return text; }
    } nowhere;
    HostServices services = installedHost();
    services.network = &nowhere;
    HostServices const before = installHost(services);
    EXPECT_FALSE(open());
    EXPECT_EQ(resource.getFileSize(wide(preview)), 0U);
    installHost(before);
    EXPECT_TRUE(host.streams.opened().empty());
}

TEST_F(OpenFile, TheFileOfASearchResultOpens) {
    host.streams.put("m.test", "/p/1.mp4?sig=1", "preview");
    RemoteAsset const asset = assetOf(itemWith(R"("preview_url":"https://m.test/p/1.mp4?sig=1")"));
    Zq::Ptr<iFile> const file = host.files.openForRead(asset.proxyLocation);
    ASSERT_TRUE(file);
    EXPECT_EQ(contentOf(file), "preview");
}

TEST_F(OpenFile, TheSizeIsThatOfTheFileAndEachQuestionOpensIt) {
    host.streams.put("m.test:8443", remoteName, "preview");
    EXPECT_EQ(resource.getFileSize(wide(preview)), 7U);
    FileInfo const info = resource.getFileInfo(wide(preview));
    EXPECT_EQ(utf8(info.path), preview);
    EXPECT_EQ(info.kind, 1);
    EXPECT_EQ(info.size, 7U);
    EXPECT_EQ(info.created, 0);
    EXPECT_EQ(info.modified, 0);
    EXPECT_EQ(resource.getFileKind(wide(preview)), 1);
    EXPECT_EQ(host.streams.opened().size(), 3U);
    EXPECT_EQ(host.streams.openCount(), 0);
}

TEST_F(OpenFile, APathThatCannotBeOpenedHasItsKindAndNoSize) {
    EXPECT_EQ(resource.getFileKind(L"/a.mp4"), 1);
    EXPECT_EQ(resource.getFileInfo(L"/a.mp4").size, 0U);
    EXPECT_EQ(resource.getFileInfo(L"/a.mp4").path, L"/a.mp4");
    EXPECT_EQ(resource.getFileSize(L"/a.mp4"), 0U);
    EXPECT_EQ(resource.getFileSize(wide(preview)), 0U);
}

TEST_F(OpenFile, TheFileOutlivesTheClient) {
    host.streams.put("m.test:8443", remoteName, "preview");
    Zq::Ptr<iFile> file;
    {
        TestResource other;
        file = other.openFile(wide(preview), 1, 0, 1, 0);
    }
    ASSERT_TRUE(file);
    EXPECT_EQ(contentOf(file), "preview");
}

} // namespace
} // namespace framequarry_tests
