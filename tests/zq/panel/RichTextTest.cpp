// Rich text of repositories, as the page gets it.

#include <gmock/gmock.h>

#include <random>

#include "apps/zq/Text.h"
#include "apps/zq/panel/RichPieces.h"
#include "host/web/HTMLUtils.h"
#include "repository/RepositoryDescription.h"

namespace {

using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;
using zq::panel::piecesOf;
using zq::panel::RichPiece;

std::string rich(WideString const& text) {
    return zq::utf8(text);
}

std::string plain(std::string_view text) {
    std::string all;
    for (RichPiece const& piece : piecesOf(text)) {
        all += piece.text;
    }
    return all;
}

TEST(RichPieces, ALegalNoticeIsAQuietTextWithALink) {
    EXPECT_THAT(
        piecesOf(rich(makeTermsNotice(L"All is subject to the ", L"https://shop.example/terms?a=1&b=2"))),
        ElementsAre(RichPiece{"All is subject to the ", "", true},
                    RichPiece{"Terms of Service", "https://shop.example/terms?a=1&b=2", true}));
}

TEST(RichPieces, ALineEndPartsParagraphs) {
    WideString const two = HTMLUtils::addParagraphTags(L"one", 300, 0x1080ff) +
                           HTMLUtils::addParagraphTags(L"two", HTMLUtils::screenDefault, 0);
    EXPECT_THAT(piecesOf(rich(two)), ElementsAre(RichPiece{"one\ntwo", "", false}));
}

TEST(RichPieces, TheLineEndStandsOutsideOfALink) {
    WideString const link = HTMLUtils::makeLink(L"a", L"https://a.example/");
    EXPECT_THAT(piecesOf(rich(L"<p>" + link + L"</p><p>" + link + L"</p>")),
                ElementsAre(Field(&RichPiece::link, "https://a.example/"), RichPiece{"\n", "", false},
                            Field(&RichPiece::link, "https://a.example/")));
}

TEST(RichPieces, EscapedTextComesOutAsItWas) {
    WideString const text = L"<b>\"Tom\" & 'Jerry'</b> &amp; \x6771";
    EXPECT_THAT(piecesOf(rich(HTMLUtils::escape(text))), ElementsAre(RichPiece{zq::utf8(text), "", false}));
}

class OtherMarkup : public testing::TestWithParam<char const*> {};

TEST_P(OtherMarkup, IsShownAsTheTextItIsAndLeadsNowhere) {
    for (RichPiece const& piece : piecesOf(GetParam())) {
        EXPECT_EQ(piece.link, "");
        EXPECT_FALSE(piece.quiet);
    }
    EXPECT_EQ(plain(GetParam()), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Of, OtherMarkup,
    testing::Values("<script>alert(1)</script>", "<img src=x onerror=alert(1)>", "<P>loud</P>",
                    "<p onclick=x>a", "<p style=\"width:3px;position:fixed;\">a",
                    "<p style=\"color:#12345;\">a", "<p style=\"width:px;\">a",
                    "<p style=\"color:#1234567;\">a", "<p style=\"", "</p>", "</a>", "</small>",
                    "<small>never closed", "<small class=\"x\">a",
                    "<a href=\"https://a.example/\">never closed",
                    "<a href=\"https://a.example/\" onclick=\"x\">a</a>",
                    "<a href='https://a.example/'>a</a>", "<a href=\"javascript:alert(1)\">a</a>",
                    "<a href=\"data:text/html,x\">a</a>", "<a href=\"file:///etc/passwd\">a</a>",
                    "<a href=\"//a.example/\">a</a>", "<a href=\"https://user:word@a.example/\">a</a>",
                    "<a href=\"\">a</a>", "<a href=\"Virtual:T7 https://a.example/\">a</a>", "<", "<<<", "&",
                    "&#x3c;", "&nbsp;", "<!-- -->", "<a\thref=\"https://a.example/\">a</a>",
                    "<A HREF=\"https://a.example/\">a</A>"));

class OddAddress : public testing::TestWithParam<char const*> {};

TEST_P(OddAddress, IsNoLink) {
    std::string const markup = "<a href=\"" + std::string(GetParam()) + "\">a</a>";
    EXPECT_THAT(piecesOf(markup), ElementsAre(RichPiece{markup, "", false}));
}

// Browsers take many of them for an address, and not always for the one that they seem to be.
INSTANTIATE_TEST_SUITE_P(
    Of, OddAddress,
    testing::Values("https://a.example\\@b.example/", "https:\\\\a.example/", "https:a.example/",
                    "https:/a.example/", "https:///a.example/", "https://a.example:99999/",
                    "https://a.example:80:90/", "https://a.example:/", "https://a.example:0/",
                    "https:// a.example/", " https://a.example/", "\thttps://a.example/",
                    "https://a\tb.example/", "https://a.example/\nx", "https://%61.example/",
                    "https://@a.example/", "https://a.example@b.example/", "https://a|b/", "http://[::1",
                    "jAvAsCrIpT:alert(1)", "java\nscript:alert(1)", "vbscript:x", "blob:https://a.example/",
                    "view-source:https://a.example/", "ftp://a.example/", "#x", "?x", "/x"));

TEST(RichPieces, AnAddressIsWrittenSoThatNothingInItEndsIt) {
    EXPECT_THAT(piecesOf("<a href=\"HTTPS://a.example/<b> &quot;\\\xe2\x80\xae?q=&#39;#@b.example\">a</a>"),
                ElementsAre(RichPiece{"a", "https://a.example/%3Cb%3E%20%22%5C%E2%80%AE?q='", false}));
}

TEST(RichPieces, ALinkInALinkIsText) {
    EXPECT_THAT(piecesOf("<a href=\"https://a.example/\">a<a href=\"https://b.example/\">b</a></a>"),
                ElementsAre(RichPiece{"a<a href=\"https://b.example/\">b", "https://a.example/", false},
                            RichPiece{"</a>", "", false}));
}

TEST(RichPieces, WhatIsTooLongIsCut) {
    EXPECT_EQ(plain(std::string(zq::panel::longestRichText_bytes + 1, 'x')).size(),
              zq::panel::longestRichText_bytes);
    EXPECT_THAT(piecesOf(""), IsEmpty());
}

TEST(RichPieces, NoMixtureOfPartsLeadsAnywhereButToHttp) {
    constexpr char const* parts[] = {"<p>",  "</p>", "<small>", "</small>", "<a href=\"https://a.example/\">",
                                     "</a>", "<",    ">",       "\"",       "<a href=\"javascript:x\">",
                                     "&lt;", "x"};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> part(0, std::size(parts) - 1);
    for (int round = 0; round < 5'000; ++round) {
        std::string mixture;
        for (int count = 0; count < 12; ++count) {
            mixture += parts[part(random)];
        }
        for (RichPiece const& piece : piecesOf(mixture)) {
            EXPECT_TRUE(piece.link.empty() || piece.link == "https://a.example/") << mixture;
            EXPECT_FALSE(piece.text.empty()) << mixture;
        }
    }
}

TEST(RichPieces, TheLinksOfAMemberAreGiven) {
    zq::panel::GivenLinks links;
    JSON::Builder json;
    json.startChild(nullptr);
    addRich(json, "rich", "<a href=\"https://a.example/x\">a</a> <a href=\"javascript:x\">b</a>", links);
    json.endChild();
    EXPECT_TRUE(links.contains("https://a.example/x"));
    EXPECT_FALSE(links.contains("javascript:x"));
    EXPECT_EQ(zq::utf8(json.getOutput()), "{\"rich\":[{\"text\":\"a\",\"link\":\"https://a.example/x\"},"
                                          "{\"text\":\" <a href=\\\"javascript:x\\\">b</a>\"}]}");
}

} // namespace
