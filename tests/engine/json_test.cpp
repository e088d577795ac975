// The one-line JSON writer of the runner's dumps.
#include <gtest/gtest.h>

#include <limits>

#include "engine/Json.h"

using eng::JsonWriter;

TEST(CoreJson, NumbersPrintAsIntegersOrWithUpToThreeDecimals) {
    struct Case {
        double v;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0"},         {2.0, "2"},
        {-3.0, "-3"},       {0.5, "0.5"},
        {0.25, "0.25"},     {1.0 / 3, "0.333"},
        {2.0 / 3, "0.667"}, {0.15000000596, "0.15"},
        {-0.0001, "0"},     {1234.5678, "1234.568"},
        {160.0f, "160"},    {283.999999, "284"},
        {-0.5, "-0.5"},
    };
    for (const auto& c : cases) {
        JsonWriter w;
        w.beginObject().value("v", c.v).endObject();
        EXPECT_EQ(w.str(), std::string("{\"v\":") + c.text + "}") << c.v;
    }
    JsonWriter w;
    w.beginObject()
        .value("i", 42)
        .value("l", -7LL)
        .value("f", 1.5f)
        .value("b", true)
        .value("n", false)
        .endObject();
    EXPECT_EQ(w.str(), R"({"i":42,"l":-7,"f":1.5,"b":true,"n":false})");
    JsonWriter bad;
    // JSON has no infinity, so null stands in. The null key is how an array element is written
    // through value().
    bad.beginArray().value(nullptr, std::numeric_limits<double>::infinity()).endArray();
    EXPECT_EQ(bad.str(), "[null]");
}

TEST(CoreJson, StringsAreEscaped) {
    struct Case {
        std::string in;
        const char* out;
    };
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"line\nbreak\ttab\rcr", R"("line\nbreak\ttab\rcr")"},
        {std::string("nul\0x", 5), R"("nul\u0000x")"},
        {"\x01\x1f\x7f", R"("\u0001\u001f\u007f")"},
        {"\xe3\x82\xab\xe3\x83\xbc\xe3\x83\x89",
         "\"\xe3\x82\xab\xe3\x83\xbc\xe3\x83\x89\""},  // kept as UTF-8
        {"bad\xff"
         "byte",
         R"("bad\ufffdbyte")"},
        {"cut\xe3\x82", R"("cut\ufffd\ufffd")"},
        {"\xc0\xaf", R"("\ufffd\ufffd")"},  // overlong
    };
    for (const auto& c : cases) {
        JsonWriter w;
        w.beginArray().value(nullptr, c.in).endArray();
        EXPECT_EQ(w.str(), std::string("[") + c.out + "]");
    }
    JsonWriter k;
    k.beginObject().value("we\"ird", "v").endObject();
    EXPECT_EQ(k.str(), R"({"we\"ird":"v"})");
}

// A comma depends on what its own container already holds: the second card starts afresh with
// "id":16, yet closing "cards" must bring back the outer object's state, so that "empty" gets its
// comma.
TEST(CoreJson, NestedObjectsAndArraysGetTheirCommas) {
    JsonWriter w;
    w.beginObject()
        .value("scene", "main")
        .value("time", 1.25)
        .beginArray("cards")
        .beginObject()
        .value("id", 3)
        .value("glid", 0)
        .endObject()
        .beginObject()
        .value("id", 16)
        .endObject()
        .endArray()
        .beginArray("empty")
        .endArray()
        .beginObject("inner")
        .endObject()
        .beginArray("ints")
        .element(1)
        .element(2)
        .element(3)
        .endArray()
        .endObject();
    EXPECT_EQ(
        w.str(),
        R"({"scene":"main","time":1.25,"cards":[{"id":3,"glid":0},{"id":16}],"empty":[],"inner":{},"ints":[1,2,3]})");
}
