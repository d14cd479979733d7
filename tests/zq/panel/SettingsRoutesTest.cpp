// Settings, the cache, the log, the report, and the test of connections.

#include "tests/zq/panel/WholePanel.h"

#include <csignal>
#include <fstream>
#include <semaphore>

#include <sys/resource.h>

#include "apps/zq/Text.h"
#include "apps/zq/panel/ConnectionTest.h"
#include "apps/zq/panel/HostReport.h"
#include "host/HostServices.h"
#include "host/engine/files/WholeFile.h"
#include "host/engine/settings/HostSettings.h"
#include "host/files/iCacheStore.h"
#include "host/log/Log.h"
#include "tests/support/RawServer.h"

namespace {

namespace fs = std::filesystem;
using namespace panel_tests;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// No file of this process can be written, as on a full disk.
class NoMoreBytes {
public:
    NoMoreBytes() : signalBefore_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        rlimit none = before_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~NoMoreBytes() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signalBefore_);
    }
    NoMoreBytes(NoMoreBytes const&) = delete;
    NoMoreBytes& operator=(NoMoreBytes const&) = delete;

private:
    rlimit before_{};
    void (*signalBefore_)(int);
};

class PanelSettings : public testing::Test {
protected:
    Zq::Ptr<JSON::Element> get() { return panel_.json("GET", "/settings"); }
    Zq::Ptr<JSON::Element> change(std::string const& body) {
        return panel_.json("PATCH", "/settings", {}, body);
    }
    std::string refusal(std::string const& body) { return panel_.failureOf("PATCH", "/settings", {}, body); }
    [[nodiscard]] fs::path file() const { return home_.path() / "host.toml"; }
    [[nodiscard]] std::string hostToml() const {
        return engine::readWholeFile(file(), 100'000).value_or("?");
    }
    void write(std::string const& content) const { std::ofstream(file()) << content; }

    EngineHome home_;
    Zq::Ptr<ShelfRepository> const repository_ = Zq::makeShared<ShelfRepository>();
    WholePanel panel_{
        home_.engine(), {repository_.get()}, [] { return std::vector<engine::ServerStatistics>(); }};
};

TEST_F(PanelSettings, TellsWhatHoldsNow) {
    auto const settings = get();
    EXPECT_EQ(text(settings, "language"), "en");
    EXPECT_EQ(text(settings, "theme"), "system");
    EXPECT_EQ(text(settings, "view"), "grid");
    EXPECT_EQ(settings->getInt("thumbnailSize", 0), 200);
    EXPECT_EQ(text(settings, "mediaFolder"), (home_.path() / "media").string());
    EXPECT_EQ(text(settings, "cacheFolder"), (home_.path() / "cache").string());
    EXPECT_EQ(settings->getInt("cacheLimitMiB", 0), 2048);
    EXPECT_EQ(text(settings, "path"), file().string());
    EXPECT_THAT(texts(settings, "needsRestart"), IsEmpty());
}

TEST_F(PanelSettings, ChangesHostTomlAndTellsWhatNeedsARestart) {
    write("# mine\n[folders]\nmedia = \"" + (home_.path() / "media").string() +
          "\" # here\n[config]\nTarn7Search = 1\n");
    auto const settings =
        change(R"({"proxy":"http://127.0.0.1:9","cacheLimitMiB":512,"cacheFolder":"~/zq-cache"})");
    EXPECT_EQ(text(settings, "proxy"), "http://127.0.0.1:9");
    EXPECT_EQ(settings->getInt("cacheLimitMiB", 0), 512);
    EXPECT_THAT(texts(settings, "needsRestart"), ElementsAre("cacheFolder", "cacheLimitMiB", "proxy"));
    EXPECT_THAT(hostToml(), HasSubstr("# mine\n"));
    EXPECT_THAT(hostToml(), HasSubstr("# here\n"));
    EXPECT_THAT(hostToml(), HasSubstr("Tarn7Search = 1\n"));
    EXPECT_THAT(hostToml(), HasSubstr("\"~/zq-cache\""));
    auto const loaded = engine::loadHostSettings(home_.path());
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->network.proxy, "http://127.0.0.1:9");
    panel_.awaitEvent("settings", [](auto const& told) { return told->getInt("cacheLimitMiB", 0) == 512; });

    EXPECT_THAT(texts(change(R"({"proxy":"","cacheLimitMiB":2048,"cacheFolder":""})"), "needsRestart"),
                IsEmpty());
}

TEST_F(PanelSettings, TakeALanguageThatTheHostHasTextsOf) {
    EXPECT_EQ(text(item(get(), "languages", 0), "code"), "de");
    EXPECT_EQ(text(item(get(), "languages", 0), "name"), "Deutsch");
    auto const settings = change(R"({"language":"ja"})");
    EXPECT_EQ(text(settings, "language"), "ja");
    EXPECT_THAT(texts(settings, "needsRestart"), ElementsAre("language"));
    EXPECT_EQ(text(panel_.json("GET", "/state"), "language"), "ja") << "the page follows at once";
    EXPECT_EQ(text(change(R"({"language":""})"), "language"), "en");
    EXPECT_EQ(text(panel_.json("GET", "/state"), "language"), "en");
}

TEST_F(PanelSettings, HoldWhereTheFileWouldBeWrittenAnewAtTheNextStart) {
    write("# Written by ./run at each start; take this line away to keep your own settings.\n[network]\n"
          "connect = { \"a:1\" = \"127.0.0.1:2\" }\n");
    static_cast<void>(change(R"({"cacheLimitMiB":100})"));
    EXPECT_EQ(hostToml().find("./run"), std::string::npos);
    EXPECT_THAT(hostToml(), testing::StartsWith("[network]\nconnect = { \"a:1\""));
    auto const pairs = child(get(), "connect");
    EXPECT_EQ(pairs->getChild(0)->strings()[1].value, "127.0.0.1:2");
}

TEST_F(PanelSettings, KeepTheLooksOfThePageInTheMemoryOfThePanel) {
    std::string const before = hostToml();
    auto const settings = change(R"({"theme":"light","view":"list","thumbnailSize":320,"unknown":[]})");
    EXPECT_EQ(text(settings, "theme"), "light");
    EXPECT_EQ(text(settings, "view"), "list");
    EXPECT_EQ(settings->getInt("thumbnailSize", 0), 320);
    EXPECT_EQ(hostToml(), before);
    EXPECT_EQ(zq::panel::PanelMemory(home_.path() / "panel.toml").looks().theme, "light");
    EXPECT_EQ(text(change(R"({"view":"grid"})"), "theme"), "light") << "each changes by itself";
}

TEST_F(PanelSettings, PassOverLooksThatNobodyCanHaveSet) {
    zq::panel::PanelMemory memory(home_.path() / "panel.toml");
    memory.setLooks({"pink", "sideways", 1'000'000});
    WholePanel other(home_.engine(), {repository_.get()},
                     [] { return std::vector<engine::ServerStatistics>(); });
    auto const settings = other.json("GET", "/settings");
    EXPECT_EQ(text(settings, "theme"), "system");
    EXPECT_EQ(text(settings, "view"), "grid");
    EXPECT_EQ(settings->getInt("thumbnailSize", 0), 200);
}

TEST_F(PanelSettings, RefuseValuesThatCannotBeAndChangeNothingThen) {
    std::ofstream(home_.path() / "plain") << "x";
    std::string const before = hostToml();
    for (std::string const body :
         {R"({"mediaFolder":"here"})", R"({"mediaFolder":3})", R"({"mediaFolder":"/a\u0000b"})",
          R"({"cacheLimitMiB":0})", R"({"cacheLimitMiB":1.5})", R"({"cacheLimitMiB":"9"})",
          R"({"cacheLimitMiB":99999999})", R"({"theme":"pink"})", R"({"view":true})",
          R"({"thumbnailSize":1})", R"({"language":"xx"})", R"({"caFile":"/there/is/no/such/file"})",
          R"({"proxy":"a b"})", R"({"proxy":"a\nb"})"}) {
        EXPECT_EQ(refusal(body), "bad_request") << body;
    }
    std::string const plain = (home_.path() / "plain").string();
    EXPECT_EQ(refusal("{\"cacheLimitMiB\":7,\"mediaFolder\":\"" + plain + "\"}"), "bad_request");
    EXPECT_EQ(refusal(R"({"theme":"light","view":"pink"})"), "bad_request");
    EXPECT_EQ(text(get(), "theme"), "system");
    EXPECT_EQ(hostToml(), before);
}

TEST_F(PanelSettings, SayWhereHostTomlCannotBeUsed) {
    write("[network\n");
    EXPECT_EQ(refusal(R"({"cacheLimitMiB":7})"), "conflict");
    EXPECT_EQ(hostToml(), "[network\n");
    EXPECT_EQ(get()->getInt("cacheLimitMiB", 0), 2048);
    fs::remove(file());
    fs::create_directory(file());
    EXPECT_EQ(refusal(R"({"cacheLimitMiB":7})"), "conflict");
}

TEST_F(PanelSettings, SayThatHostTomlCannotBeWrittenAndLoseNothing) {
    static_cast<void>(change(R"({"theme":"dark","cacheLimitMiB":64})"));
    std::string const before = hostToml();
    {
        NoMoreBytes const full;
        try {
            static_cast<void>(change(R"({"theme":"light","cacheLimitMiB":7})"));
            FAIL();
        } catch (zq::panel::ApiError const& error) {
            EXPECT_EQ(error.code(), zq::panel::ErrorCode::conflict);
            EXPECT_EQ(error.what(), file().string() + " cannot be written");
        }
    }
    EXPECT_EQ(hostToml(), before);
    EXPECT_EQ(get()->getInt("cacheLimitMiB", 0), 64);
    EXPECT_EQ(text(get(), "theme"), "dark") << "all of it or nothing";
    for (fs::directory_entry const& entry : fs::directory_iterator(home_.path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(engine::unfinishedPrefix)) << entry.path();
    }
    static_cast<void>(change(R"({"cacheLimitMiB":7})"));
    EXPECT_EQ(get()->getInt("cacheLimitMiB", 0), 7);
}

TEST_F(PanelSettings, AreWrittenWhereALinkLeads) {
    fs::path const real = home_.path() / "real.toml";
    fs::rename(file(), real);
    fs::create_symlink(real, file());
    static_cast<void>(change(R"({"cacheLimitMiB":77})"));
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_THAT(engine::readWholeFile(real, 10'000).value_or(""), HasSubstr("= 77"));
}

TEST_F(PanelSettings, ClearTheCacheAndNothingElse) {
    iCacheStore& cache = *installedHost().cache;
    std::string const bytes(100'000, 'x');
    fs::path const kept = zq::utf8(cache.store(L"key", bytes.data(), bytes.size()));
    std::ofstream(kept.parent_path() / "mine.txt") << "x";
    std::ofstream(home_.path() / "cache/partial/other.partial.idx") << "no store";
    ASSERT_TRUE(fs::exists(kept));
    EXPECT_GE(get()->getInt("cacheUsed", 0), 100'000);
    EXPECT_GE(panel_.json("POST", "/settings/clear-cache")->getInt("freed", 0), 100'000);
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_TRUE(cache.find(L"key").isEmpty());
    EXPECT_TRUE(fs::exists(kept.parent_path() / "mine.txt"));
    EXPECT_TRUE(fs::exists(home_.path() / "cache/partial/other.partial.idx"));
    EXPECT_LT(get()->getInt("cacheUsed", -1), 100'000);
}

TEST_F(PanelSettings, ShowTheEndOfTheHostsLog) {
    for (int i = 0; i < 600; ++i) {
        Log("line %d password=hush", i);
    }
    auto const lines = child(panel_.json("GET", "/log"), "lines");
    ASSERT_EQ(lines->getNumChildren(), 500);
    EXPECT_EQ(lines->getChild(0)->getInt("number", 0), 1);
    EXPECT_THAT(text(lines->getChild(499), "text"), testing::EndsWith("line 599 password=***"));
    EXPECT_THAT(text(lines->getChild(0), "text"), HasSubstr("line 100 "));
}

TEST_F(PanelSettings, MakeAReportWithoutNamesAndSecrets) {
    repository_->signedInUser = L"ada.l";
    Log("signed in as ada.l with api_key=abc123");
    auto const report = panel_.call("GET", "/report");
    EXPECT_EQ(report.saveAs, "zq-report.txt");
    EXPECT_THAT(report.body, HasSubstr("program: zq "));
    EXPECT_THAT(report.body, HasSubstr("system: "));
    EXPECT_THAT(report.body, HasSubstr("cache limit: 2048 MiB"));
    EXPECT_THAT(report.body, HasSubstr("signed in as *** with api_key=***"));
    EXPECT_THAT(report.body, Not(HasSubstr("ada.l")));
    EXPECT_THAT(report.body, Not(HasSubstr("abc123")));
}

TEST(HostReport, LeavesWordsOutWhereTheyStandAlone) {
    std::vector<std::string> const names{"ada", ""};
    EXPECT_EQ(zq::panel::withoutWords("ada, adamant ada/x Canada ada", names),
              "***, adamant ***/x Canada ***");
}

TEST(HostReport, LeavesTheUserOfAnAddressOut) {
    EXPECT_EQ(zq::panel::withoutUser("http://ada:secret@proxy:3128"), "http://***@proxy:3128");
    EXPECT_EQ(zq::panel::withoutUser("ada:se/cret@proxy"), "***@proxy");
    EXPECT_EQ(zq::panel::withoutUser("http://proxy:3128/a"), "http://proxy:3128/a");
    EXPECT_EQ(zq::panel::withoutUser(""), "");
}

TEST_F(PanelSettings, AskNobodyWhereNoRepositoryHasAServer) {
    EXPECT_EQ(child(panel_.json("POST", "/settings/test-connection"), "servers")->getNumChildren(), 0);
}

TEST_F(PanelSettings, SayThatAServerCannotBeReached) {
    panel_.desk().ask([this](zq::Session&) { repository_->description.connection.server = L"127.0.0.1:1"; });
    auto const server = item(panel_.json("POST", "/settings/test-connection"), "servers", 0);
    EXPECT_EQ(text(server, "name"), "127.0.0.1:1");
    EXPECT_FALSE(server->getBool("ok", true));
    EXPECT_EQ(text(server, "reason"), "no_answer");
    EXPECT_THAT(text(server, "text"), HasSubstr("could not connect to 127.0.0.1:1")) << "with the reason";
}

TEST_F(PanelSettings, TellTheAnswerOfAServerWhateverItSays) {
    test::RawServer server([](test::RawConnection& connection) {
        while (connection.readRequest()) {
            connection.answer(404, "no");
        }
    });
    panel_.desk().ask([&](zq::Session&) {
        repository_->description.connection.server = zq::wide("127.0.0.1:" + std::to_string(server.port()));
    });
    auto const told = item(panel_.json("POST", "/settings/test-connection"), "servers", 0);
    EXPECT_TRUE(told->getBool("ok", false));
    EXPECT_EQ(text(told, "text"), "it answers, with status 404");
    EXPECT_EQ(text(told, "reason"), "answered");
    EXPECT_EQ(told->getInt("status", 0), 404);
}

TEST_F(PanelSettings, TestTheConnectionWhileARepositoryIsHeldUp) {
    test::RawServer server([](test::RawConnection& connection) {
        while (connection.readRequest()) {
            connection.answer(200, "");
        }
    });
    std::binary_semaphore entered(0);
    std::binary_semaphore leave(0);
    panel_.desk().ask([&](zq::Session&) {
        repository_->description.connection.server = zq::wide("127.0.0.1:" + std::to_string(server.port()));
    });
    panel_.desk().post([&](zq::Session&) {
        entered.release();
        leave.acquire();
    });
    entered.acquire();
    auto const told = item(panel_.json("POST", "/settings/test-connection"), "servers", 0);
    leave.release();
    panel_.desk().ask([](zq::Session&) {}); // behind it: the semaphores are this test's
    EXPECT_TRUE(told->getBool("ok", false)) << "when a service hangs is when one wants to know";
}

TEST_F(PanelSettings, WaitForASilentServerNoLongerThanAllowed) {
    test::RawServer server([](test::RawConnection& connection) { connection.waitForEnd(); });
    HTTPConnectionInfo info;
    info.server = zq::wide("127.0.0.1:" + std::to_string(server.port()));
    auto const answers = zq::panel::testConnections({info, info}, std::chrono::milliseconds(100));
    ASSERT_EQ(answers.size(), 2U);
    EXPECT_FALSE(answers[0].ok);
    EXPECT_EQ(answers[0].text, "no answer came in time");
    EXPECT_EQ(answers[1].text, "no answer came in time");
    EXPECT_STREQ(answers[1].reason, "late");
    EXPECT_LT(answers[1].seconds, 5);
}

} // namespace
