#include "tests/framequarry/FrameQuarryFixture.h"

namespace framequarry_tests {
namespace {

// Whatever a service answers becomes a page.
class HostileAnswers : public FrameQuarryTest {
protected:
    static void expectEmpty(SearchResults const& page, std::string_view answer) {
        EXPECT_TRUE(page.assets.empty()) << answer.substr(0, 80);
        EXPECT_EQ(page.pageCount, 0) << answer.substr(0, 80);
        EXPECT_EQ(page.totalCount, 0) << answer.substr(0, 80);
    }
    void expectEmptyPage(std::string const& answer) { expectEmpty(pageOf(answer), answer); }
    std::string idOf(std::string const& number) {
        RemoteAsset const asset = assetOf(itemWith(R"("id":)" + number));
        EXPECT_EQ(logText(asset, LogAttribute::eClipId), "FQ" + utf8(asset.id));
        return utf8(asset.id);
    }
    static std::string repeated(std::string_view text, std::size_t count) {
        std::string result;
        for (std::size_t i = 0; i < count; ++i) {
            result += text;
        }
        return result;
    }
};

constexpr char good[] =
    R"({"totalSearchResults":1,"info":[{"id":1,"title":"A","duration":1.5,)"
    R"("preview_url":"https://m.test/1.mp4","download_format_details":[{"frame_rate":25}]}]})";

TEST_F(HostileAnswers, NoAnswerGivesAnEmptyPage) {
    connect();
    expectEmpty(resource.searchInternal({}), "none");
}

TEST_F(HostileAnswers, AnyStatusButSuccessGivesAnEmptyPageWhateverTheBodySays) {
    connect();
    for (int const status : {201, 204, 301, 401, 403, 404, 429, 500, 503}) {
        host.network.answerWith([status](fake::Request const&) { return fake::Answer{good, status}; });
        expectEmpty(resource.searchInternal({}), std::to_string(status));
    }
    EXPECT_TRUE(host.log.lines().empty());
}

TEST_F(HostileAnswers, ABodyThatIsCutAnywhereGivesAnEmptyPage) {
    std::string const whole = good;
    ASSERT_EQ(pageOf(whole).assets.size(), 1U);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        expectEmptyPage(whole.substr(0, length));
    }
}

TEST_F(HostileAnswers, WhatIsNotJsonGivesAnEmptyPage) {
    for (std::string const answer : {"", "<html></html>", "{", "}", "{]", "nul", "NaN", "\xff\xfe", "{} {}",
                                     R"({"totalSearchResults":NaN,"info":[]})",
                                     R"({"totalSearchResults":Infinity,"info":[]})", "\x01", " "}) {
        expectEmptyPage(answer);
    }
    EXPECT_TRUE(host.log.lines().empty());
}

TEST_F(HostileAnswers, ATopLevelThatIsNoObjectGivesAnEmptyPage) {
    for (std::string const answer : {"[]", "[1,2]", "5", "\"text\"", "true", "null", "[[[]]]"}) {
        expectEmptyPage(answer);
    }
    expectEmptyPage(std::string("[") + good + "]");
}

TEST_F(HostileAnswers, WithoutInfoTheCountIsNotRead) {
    expectEmptyPage(R"({"totalSearchResults":95})");
    expectEmptyPage(R"({"error":"expired","code":401,"totalSearchResults":95})");
    for (std::string const info : {"null", "5", "true", R"("x")"}) {
        expectEmptyPage(R"({"totalSearchResults":95,"info":)" + info + "}");
    }
}

TEST_F(HostileAnswers, AnInfoWithoutItemsHasItsCount) {
    for (std::string const info : {"[]", "{}", R"([1,"x",null,true])", R"({"a":1})"}) {
        SearchResults const page = pageOf(answerOf(info, R"(,"totalSearchResults":95)"), 10);
        EXPECT_TRUE(page.assets.empty()) << info;
        EXPECT_EQ(page.totalCount, 95) << info;
        EXPECT_EQ(page.pageCount, 10) << info;
    }
}

TEST_F(HostileAnswers, TheErrorFlagsOfAServiceAreNotRead) {
    SearchResults const page =
        pageOf(R"({"success":false,"error":true,"status":500,"info":[)" + itemWith("") + "]}");
    EXPECT_EQ(page.assets.size(), 1U);
}

TEST_F(HostileAnswers, ScalarsAndArraysAmongTheItemsAreNone) {
    SearchResults const page =
        pageOf(answerOf(R"([null,5,"x",true,[],[1,2],[{"id":7}],)" + itemWith(R"("id":1)") + ",1e5]"));
    ASSERT_EQ(page.assets.size(), 1U);
    EXPECT_EQ(utf8(page.assets[0].id), "1");
}

TEST_F(HostileAnswers, ItemsThatAreAnObjectAreItsChildren) {
    SearchResults const page = pageOf(answerOf(R"({"a":)" + itemWith(R"("id":1)") + R"(,"b":5,"c":[]})"));
    ASSERT_EQ(page.assets.size(), 1U);
    EXPECT_EQ(utf8(page.assets[0].id), "1");
}

TEST_F(HostileAnswers, EveryMemberOfAnItemWithEveryOtherTypeReadsAsMissing) {
    for (std::string const value : {"null", "true", "false", "[]", "{}", R"([{"a":1}])", R"({"a":[1]})"}) {
        std::string members;
        for (char const* const key : {"id", "title", "thumbnail_url", "preview_url", "duration"}) {
            members.append(members.empty() ? "" : ",").append("\"").append(key).append("\":").append(value);
        }
        RemoteAsset const asset = assetOf(itemWith(members));
        EXPECT_EQ(utf8(asset.id), "-1") << value;
        EXPECT_EQ(logText(asset, LogAttribute::eName), "") << value;
        EXPECT_EQ(utf8(asset.proxyLocation), "Virtual:FQ ") << value;
        EXPECT_EQ(utf8(resource.getRemoteLocation(asset, TestResource::eThumbnail)), "") << value;
        EditModifier const edit = resource.createEdit(asset);
        ASSERT_FALSE(edit.isEmpty());
        EXPECT_DOUBLE_EQ(edit->getSourceMediumDuration(), -1.0) << value;
    }
}

TEST_F(HostileAnswers, IdsOfEveryKindBecomeNumbersOf32Bits) {
    EXPECT_EQ(idOf("0"), "0");
    EXPECT_EQ(idOf("-5"), "-5");
    EXPECT_EQ(idOf("7.9"), "7");
    EXPECT_EQ(idOf("-7.9"), "-7");
    EXPECT_EQ(idOf("2147483647"), "2147483647");
    EXPECT_EQ(idOf("2147483648"), "-2147483648");
    EXPECT_EQ(idOf("4294967303"), "7");
    EXPECT_EQ(idOf("1e99"), "-1");
    EXPECT_EQ(idOf("-1e99"), "0");
    EXPECT_EQ(idOf("1e999"), "-1");
    EXPECT_EQ(idOf("18446744073709551616"), "-1");
}

TEST_F(HostileAnswers, TheFirstOfTwoMembersOfOneNameWins) {
    RemoteAsset const asset =
        assetOf(R"({"id":1,"id":2,"title":"A","title":"B","preview_url":"https://a.test/1",)"
                R"("preview_url":"https://b.test/2","download_format_details":)"
                R"([{"frame_rate":25}],"download_format_details":[]})");
    EXPECT_EQ(utf8(asset.id), "1");
    EXPECT_EQ(logText(asset, LogAttribute::eName), "A");
    EXPECT_EQ(asset.frameRate, Zq::FrameRate::f25);
    EXPECT_EQ(utf8(asset.proxyLocation), "Virtual:FQ https://a.test/1");
}

TEST_F(HostileAnswers, AFirstIdOfAnotherTypeLeavesTheOneThatIsANumber) {
    EXPECT_EQ(utf8(assetOf(itemWith(R"("id":"7","id":null,"id":8)")).id), "8");
}

TEST_F(HostileAnswers, TextsOfTheServiceStayTexts) {
    RemoteAsset const asset = assetOf(itemWith(
        R"("id":1,"title":"<b>%s%n ../../x\n\u0000 \ud83c\udfac \ud800","preview_url":"javascript:alert(1)\r\n2")"));
    EXPECT_EQ(logText(asset, LogAttribute::eName), std::string("<b>%s%n ../../x\n\0 \U0001f3ac \ufffd", 26));
    EXPECT_EQ(utf8(asset.proxyLocation), "Virtual:FQ javascript:alert(1)\r\n2");
    EXPECT_TRUE(host.log.lines().empty());
}

TEST_F(HostileAnswers, AddressesThatAreNoneOfTheWebLeadNowhere) {
    for (char const* const address :
         {"javascript:alert(1)", "file:///etc/passwd", "/etc/passwd.mp4", "ftp://m.test/a.mp4", "",
          R"(https://m.test/a\r\nHost: x.mp4)", "https://user:secret@m.test/a.mp4", "https:///a.mp4",
          R"(\u0000)", "Virtual:FQ Virtual:FQ https://m.test/a.mp4"}) {
        RemoteAsset const asset = assetOf(itemWith(R"("preview_url":")" + std::string(address) +
                                                   R"(","thumbnail_url":")" + std::string(address) + "\""));
        host.network.forgetRequests();
        std::size_t const servers = host.network.connections().size();
        EXPECT_FALSE(resource.openFile(asset.proxyLocation, 1, 0, 1, 0)) << address;
        EXPECT_FALSE(resource.getThumbnail(asset)) << address;
        EXPECT_EQ(host.network.connections().size(), servers) << address;
        EXPECT_EQ(host.network.requestCount(), 0U) << address;
    }
    EXPECT_TRUE(host.streams.opened().empty());
}

TEST_F(HostileAnswers, AThousandItemsBecomeAThousandAssets) {
    std::string items;
    for (int i = 0; i < 1000; ++i) {
        items += (i == 0 ? "" : ",") + itemWith(R"("id":)" + std::to_string(i));
    }
    SearchResults const page = pageOf(answerOf("[" + items + "]", R"(,"totalSearchResults":70000)"), 1000);
    ASSERT_EQ(page.assets.size(), 1000U);
    EXPECT_EQ(utf8(page.assets[999].id), "999");
    EXPECT_EQ(page.totalCount, 4464);
    EXPECT_EQ(page.pageCount, 5);
}

TEST_F(HostileAnswers, MoreItemsThanAnIndexHoldsEndWithTheIndex) {
    std::string const item = R"({"download_format_details":[[]]},)";
    std::string items = "[" + repeated(item, 70000);
    items.back() = ']';
    EXPECT_EQ(pageOf(answerOf(items)).assets.size(), 65535U);
}

TEST_F(HostileAnswers, DeepNestingIsReadOrRefused) {
    std::string const deep = repeated("[", 400) + repeated("]", 400);
    EXPECT_EQ(utf8(assetOf(itemWith(R"("id":1,"x":)" + deep)).id), "1");
    std::string const tooDeep = repeated("[", 100000) + repeated("]", 100000);
    expectEmptyPage(answerOf("[" + itemWith(R"("id":1,"x":)" + tooDeep) + "]"));
    expectEmptyPage(tooDeep);
}

} // namespace
} // namespace framequarry_tests
