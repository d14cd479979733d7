#include "tests/tarn7/Tarn7Fixture.h"

namespace tarn7_tests {
namespace {

using Open = fake::StreamingFiles::Open;

constexpr char preview[] = "Virtual:T7 https://cdn.test/p/000000123.mov";
constexpr char high[] = "000000123_main_xl.mp4";
constexpr char standard[] = "000000123_prev_264.mov";
constexpr char store[] = "/cache/partial/000000123.partial";

class OpenFile : public Tarn7Test {
protected:
    Zq::Ptr<iFile> open(std::string const& path = preview) {
        return resource.openFile(wide(path), 1, 0, 1, 0);
    }
    static std::string contentOf(Zq::Ptr<iFile> const& file) {
        std::string bytes(100, '\0');
        std::int64_t const count = file->read(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        return bytes.substr(0, static_cast<std::size_t>(count));
    }
    // The names that were asked of servers, in order.
    [[nodiscard]] std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (Open const& opened : host.streams.opened()) {
            result.push_back(opened.remoteName);
        }
        return result;
    }
};

TEST_F(OpenFile, TheHighQualityFileIsTakenWhereTheServerHasIt) {
    host.streams.put("cdn.test", high, "large");
    host.streams.put("cdn.test", standard, "small");
    EXPECT_EQ(contentOf(open()), "large");
    EXPECT_EQ(host.streams.opened(), (std::vector<Open>{{"cdn.test", high, preview, store}}));
}

TEST_F(OpenFile, AServerWithoutTheHighQualityFileGivesTheStandardOne) {
    host.streams.put("cdn.test", standard, "small");
    EXPECT_EQ(contentOf(open()), "small");
    EXPECT_EQ(host.streams.opened(), (std::vector<Open>{{"cdn.test", high, preview, store},
                                                        {"cdn.test", standard, preview, store}}));
    EXPECT_TRUE(host.log.lines().empty());
}

TEST_F(OpenFile, AHighQualityFileThatCannotBeMadeGivesTheStandardOne) {
    host.streams.refuse(high);
    host.streams.put("cdn.test", standard, "small");
    EXPECT_EQ(contentOf(open()), "small");
    EXPECT_EQ(names(), (std::vector<std::string>{high, standard}));
}

TEST_F(OpenFile, TheFileThatWasNotTakenIsClosed) {
    host.streams.put("cdn.test", standard, "small");
    Zq::Ptr<iFile> file = open();
    EXPECT_EQ(host.streams.openCount(), 1);
    file.reset();
    EXPECT_EQ(host.streams.openCount(), 0);
}

TEST_F(OpenFile, AStandardFileIsGivenEvenWithNothingInIt) {
    Zq::Ptr<iFile> const file = open();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->getSize(), 0U);
}

TEST_F(OpenFile, WhenNeitherCanBeMadeThereIsNoFile) {
    host.streams.refuse(high);
    host.streams.refuse(standard);
    EXPECT_FALSE(open());
    EXPECT_EQ(names(), (std::vector<std::string>{high, standard}));
    EXPECT_TRUE(host.log.lines().empty());
}

TEST_F(OpenFile, WithoutHighQualityOnlyTheStandardFileIsAskedFor) {
    resource.hqProxies = false;
    host.streams.put("cdn.test", high, "large");
    host.streams.put("cdn.test", standard, "small");
    EXPECT_EQ(contentOf(open()), "small");
    EXPECT_EQ(host.streams.opened(), (std::vector<Open>{{"cdn.test", standard, preview, store}}));
    host.streams.refuse(standard);
    EXPECT_FALSE(open());
}

TEST_F(OpenFile, AChangeOfQualityHoldsFromTheNextFileOnAndKeepsTheStore) {
    host.streams.put("cdn.test", high, "large");
    host.streams.put("cdn.test", standard, "small");
    Zq::Ptr<iFile> const before = open();
    resource.handleProxyQualityChange(false);
    EXPECT_EQ(contentOf(before), "large");
    EXPECT_EQ(contentOf(open()), "small");
    resource.handleProxyQualityChange(true);
    EXPECT_EQ(contentOf(open()), "large");
    for (Open const& opened : host.streams.opened()) {
        EXPECT_EQ(opened.cachePath, store);
    }
}

TEST_F(OpenFile, AServerIsMadeForEachFileWithItsNameAndFlagAndNothingElse) {
    (void)open();
    (void)open("Virtual:T7 http://other.test:8080/x/1.mov");
    std::vector<HTTPConnectionInfo> const connections = host.network.connections();
    ASSERT_EQ(connections.size(), 2U);
    EXPECT_EQ(utf8(connections[0].server), "cdn.test");
    EXPECT_EQ(connections[0].secure, 1);
    EXPECT_EQ(utf8(connections[1].server), "other.test:8080");
    EXPECT_EQ(connections[1].secure, 0);
    for (HTTPConnectionInfo const& connection : connections) {
        EXPECT_EQ(connection.port, 0);
        EXPECT_TRUE(connection.user.isEmpty());
        EXPECT_TRUE(connection.realm.isEmpty());
        EXPECT_TRUE(connection.headers.empty());
        EXPECT_TRUE(connection.userAgent.isEmpty());
    }
    EXPECT_EQ(host.network.requestCount(), 0U);
}

TEST_F(OpenFile, TheAccountIsNotShownToTheFilesServer) {
    connect();
    signIn();
    (void)open();
    EXPECT_TRUE(host.network.connections().back().user.isEmpty());
    EXPECT_EQ(host.network.requestCount(), 0U);
}

TEST_F(OpenFile, OnlyTheNameOfTheAddressCounts) {
    resource.hqProxies = false;
    for (std::string const path :
         {"https://cdn.test/000000123.mov", "https://cdn.test/a/b/c/000000123.mov", preview,
          "https://cdn.test/p/000000123.mp4", "https://cdn.test/p/000000123",
          "https://cdn.test/p/000000123.mov?token=a/b.mov", "https://cdn.test/p/000000123.mov#x"}) {
        (void)open(path);
        EXPECT_EQ(host.streams.opened().back(), (Open{"cdn.test", standard, path, store}));
    }
}

TEST_F(OpenFile, NoneOfTheFourIntegersCounts) {
    resource.hqProxies = false;
    (void)resource.openFile(wide(preview), 1, 0, 4, 0);
    (void)resource.openFile(wide(preview), -1, 99, 2147483647, -2147483647 - 1);
    ASSERT_EQ(host.streams.opened().size(), 2U);
    EXPECT_EQ(host.streams.opened()[0], host.streams.opened()[1]);
}

TEST_F(OpenFile, WhatIsNoAddressOpensNothing) {
    for (std::string const path : {"", "Virtual:T7 ", "Virtual:T7", "/media/a.mov", "a.mov", "https://",
                                   "Virtual:T7 ftp://cdn.test/a.mov", "file:///etc/passwd",
                                   "https://user:secret@cdn.test/a.mov", "https://cdn.test/a\r\nb.mov"}) {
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

TEST_F(OpenFile, AnEmptyFolderOfStoresLeavesThePathWithItsSeparator) {
    resource.partialFolder.clear();
    (void)open();
    EXPECT_EQ(host.streams.opened().front().cachePath, "/000000123.partial");
}

TEST_F(OpenFile, AnAddressWithoutANameStillHasItsEndings) {
    resource.hqProxies = false;
    (void)open("https://cdn.test/");
    EXPECT_EQ(host.streams.opened().back().remoteName, "_prev_264.mov");
    EXPECT_EQ(host.streams.opened().back().cachePath, "/cache/partial/.partial");
}

TEST_F(OpenFile, NoAddressLeadsOutOfTheFolderOfStores) {
    std::string const folder = "/cache/partial/";
    for (std::string const path :
         {"https://cdn.test/../../etc/passwd.mov", "https://cdn.test/..", "https://cdn.test/a/..\\..\\b.mov",
          "https://cdn.test/.", "https://cdn.test/CON.mov", "https://cdn.test/a:b|c*.mov"}) {
        (void)open(path);
        std::string const opened = host.streams.opened().back().cachePath;
        ASSERT_TRUE(opened.starts_with(folder)) << opened;
        std::string const name = opened.substr(folder.size());
        EXPECT_TRUE(name.ends_with(".partial")) << name;
        EXPECT_EQ(name.find_first_of("/\\:|*"), std::string::npos) << name;
        EXPECT_FALSE(name.starts_with("..")) << name;
    }
}

TEST_F(OpenFile, ANameThatIsTooLongIsCutWithItsEndings) {
    (void)open("https://cdn.test/" + std::string(5000, 'x') + ".mov");
    std::string const opened = host.streams.opened().back().cachePath;
    EXPECT_LE(opened.size() - std::string("/cache/partial/").size(), 255U);
    EXPECT_TRUE(opened.ends_with(".partial"));
}

TEST_F(OpenFile, TheFileOfASearchResultOpens) {
    host.streams.put("cdn.test", standard, "small");
    SearchResults const page = pageOf(foundItems(R"([{"id":123,"fps_real":"25"}])"));
    ASSERT_EQ(page.assets.size(), 1U);
    Zq::Ptr<iFile> const file = host.files.openForRead(page.assets[0].proxyLocation);
    ASSERT_TRUE(file);
    EXPECT_EQ(contentOf(file), "small");
}

TEST_F(OpenFile, TheSizeIsThatOfTheFileAndEachQuestionOpensIt) {
    host.streams.put("cdn.test", high, "large");
    EXPECT_EQ(resource.getFileSize(wide(preview)), 5U);
    EXPECT_EQ(resource.getFileInfo(wide(preview)).size, 5U);
    EXPECT_EQ(resource.getFileKind(wide(preview)), 1);
    EXPECT_EQ(host.streams.opened().size(), 3U);
    EXPECT_EQ(host.network.connections().size(), 3U);
    EXPECT_EQ(host.streams.openCount(), 0);
}

TEST_F(OpenFile, APathThatCannotBeOpenedHasItsKindAndNoSize) {
    EXPECT_EQ(resource.getFileKind(L"/a.mov"), 1);
    EXPECT_EQ(resource.getFileInfo(L"/a.mov").size, 0U);
    EXPECT_EQ(resource.getFileInfo(L"/a.mov").path, L"/a.mov");
    EXPECT_EQ(resource.getFileSize(L"/a.mov"), 0U);
    EXPECT_EQ(resource.getFileSize(wide(preview)), 0U);
}

TEST_F(OpenFile, TheFileOutlivesTheClient) {
    host.streams.put("cdn.test", high, "large");
    Zq::Ptr<iFile> file;
    {
        TestResource other;
        file = other.openFile(wide(preview), 1, 0, 1, 0);
    }
    EXPECT_EQ(contentOf(file), "large");
}

} // namespace
} // namespace tarn7_tests
