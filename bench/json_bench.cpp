// Reading and writing the same JSON documents with the library, jsoncpp and
// RapidJSON, on documents shaped like the public JSON benchmark corpus: a
// GeoJSON polygon of 100,000 coordinate pairs with full-precision reals, a
// nested event catalogue, and a page of social-media posts with non-ASCII
// text; and many small bodies of the size REST requests carry. Every reader
// checks as strictly as the library's (RapidJSON with full-precision
// numbers), every writer is made once, and before timing each library must
// read back what it wrote as the same document. The libraries leave the
// heap in their own shape for whatever runs next, so compare them with
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=8.
#include <benchmark/benchmark.h>
#include <json/json.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/jsonreader.h"
#include "common/jsonwriter.h"
#include "zor/json.h"

namespace {

// The test texts are generated in memory, kept for the whole run and shared by every library.
// Three adapters, Zor, Jsoncpp and Rapid, offer the same set of operations (read, valid, write,
// release), and the benchmark templates are written against that set alone. Read and Write first
// put their document through readsBack and then time one direction; ReadBodies times one pass over
// all the small bodies per iteration. A value obtained from read must be given to release once,
// since one of the adapters returns a bare pointer.
const int kCoordinates = 100000;
const int kBodies = 10000;
const size_t kBlock = 1024;

// Gives the shortest text that reads back as exactly the same double, so 1 / 7.0 becomes
// 0.14285714285714285 and 1.0 becomes just "1". to_chars writes no terminating zero, so the
// string's end comes from the returned pointer; 32 characters are enough for any double in this
// form.
std::string real(double value)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// GeoJSON as "canada.json" has it: one polygon of coordinate pairs whose
// reals carry all seventeen digits.
std::string polygon()
{
    // The fixed seed gives the same coordinates on each run, which keeps timings of separate runs
    // comparable.
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> lon(-141.0, -52.0), lat(41.0, 83.0);
    std::string text = R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"name":"Canada"},)"
                       R"("geometry":{"type":"Polygon","coordinates":[[)";
    for (int i = 0; i < kCoordinates; ++i)
        text += (i ? ",[" : "[") + real(lon(random)) + "," + real(lat(random)) + "]";
    return text + "]]}}]}";
}

// An event catalogue as "citm_catalog.json" has it: named areas, events by
// id, and performances with prices and seat categories.
std::string catalogue()
{
    std::string text = R"({"areaNames":{)";
    for (int i = 0; i < 200; ++i)
        text += (i ? ",\"" : "\"") + std::to_string(205705993 + i) + "\":\"Area " + std::to_string(i) + "\"";
    text += R"(},"events":{)";
    for (int i = 0; i < 180; ++i) {
        std::string id = std::to_string(138586341 + i);
        text += (i ? ",\"" : "\"") + id + R"(":{"description":null,"id":)" + id + R"(,"logo":null,"name":"Event )" +
                std::to_string(i) + R"(","subTopicIds":[337184,337185,337186],"subjectCode":null,)"
                R"("subtitle":null,"topicIds":[324846,107888604]})";
    }
    text += R"(},"performances":[)";
    // There are 240 performances for 180 events, so the event numbers wrap around: performance 180
    // names the first event again, and the first 60 events have two performances each.
    for (int i = 0; i < 240; ++i) {
        text += (i ? ",{" : "{") + std::string(R"("eventId":)") + std::to_string(138586341 + i % 180) +
                R"(,"id":)" + std::to_string(339887544 + i) + R"(,"logo":"/images/UE0AAAAACEKo6QAAAAZDSVRN","name":null,"prices":[)";
        for (int p = 0; p < 6; ++p)
            text += (p ? ",{" : "{") + std::string(R"("amount":)") + std::to_string(24000 + 5000 * p) +
                    R"(,"audienceSubCategoryId":337100890,"seatCategoryId":)" + std::to_string(338937295 + p) + "}";
        text += R"(],"seatCategories":[)";
        // Six categories of eight areas give 48 small objects with an empty array in each
        // performance, 11,520 in all, which makes this document heavy on allocation rather than on
        // long values.
        for (int c = 0; c < 6; ++c) {
            text += (c ? ",{" : "{") + std::string(R"("areas":[)");
            for (int a = 0; a < 8; ++a)
                text += (a ? ",{" : "{") + std::string(R"("areaId":)") + std::to_string(205705993 + a) +
                        R"(,"blockIds":[]})";
            text += R"(],"seatCategoryId":)" + std::to_string(338937295 + c) + "}";
        }
        // The LL suffix keeps the product in 64 bits: for i = 239 it is 20,649,600,000, too large
        // for a 32-bit int.
        text += R"(],"seatMapImage":null,"start":)" + std::to_string(1372608000000LL + i * 86400000LL) +
                R"(,"venueCode":"PLEYEL_PLEYEL"})";
    }
    return text + "]}";
}

// A page of posts as "twitter.json" has it: users, entities and texts in
// Japanese, written as UTF-8 and as escapes.
std::string posts()
{
    static const char *const texts[] = {
        "\xe3\x80\x90\xe7\xb7\x8a\xe6\x80\xa5\xe5\x8b\x9f\xe9\x9b\x86\xe3\x80\x91 "
        "\xe6\x98\x8e\xe6\x97\xa5\xe3\x81\xae\xe4\xbc\x9a\xe8\xad\xb0\xe3\x81\xaf\xe4\xb8\xad\xe6\xad\xa2",
        "RT @aym0566x: \\u540d\\u524d:\\u524d\\u7530\\u3042\\u3086\\u307f \\u7b2c\\u4e00\\u5370\\u8c61",
        "\xe5\x9b\xb3\xe9\x9d\xa2\xe3\x82\x92\xe6\x9b\xb4\xe6\x96\xb0\xe3\x81\x97\xe3\x81\xbe\xe3\x81\x97\xe3\x81\x9f "
        "http://t.co/abcdefg #CAD"};
    std::string text = R"({"statuses":[)";
    for (int i = 0; i < 400; ++i) {
        // These numbers lie above 2^53, where neighbouring ids would fall together as doubles, so
        // a reader has to keep them as 64-bit integers.
        std::string id = std::to_string(505874924095815681LL + i);
        text += (i ? ",{" : "{") + std::string(R"("contributors":null,"coordinates":null,"created_at":"Sun Aug 31 00:29:15 +0000 2014",)") +
                R"("entities":{"hashtags":[{"indices":[)" + std::to_string(i % 40) + "," + std::to_string(i % 40 + 4) +
                R"(],"text":"CAD"}],"symbols":[],"urls":[],"user_mentions":[{"id":1186275104,"id_str":"1186275104","indices":[3,12],"name":"\u3042\u3086\u307f","screen_name":"aym0566x"}]},)" +
                R"("favorite_count":)" + std::to_string(i % 7) + R"(,"favorited":false,"id":)" + id + R"(,"id_str":")" + id +
                R"(","in_reply_to_status_id":null,"lang":"ja","metadata":{"iso_language_code":"ja","result_type":"recent"},)" +
                R"("retweet_count":)" + std::to_string(i % 13) + R"(,"retweeted":false,"source":"<a href=\"http://twitter.com/download/iphone\" rel=\"nofollow\">Twitter for iPhone</a>",)" +
                R"("text":")" + texts[i % 3] + R"(","truncated":false,"user":{"created_at":"Mon Sep 16 14:41:49 +0000 2013",)" +
                R"("description":"\u30e2\u30c7\u30eb\u3092\u4f5c\u308b\u4eba","followers_count":)" + std::to_string(100 + i) +
                R"(,"id":)" + std::to_string(1186275104 + i) + R"(,"lang":"ja","name":")" +
                "\xe3\x81\x82\xe3\x82\x86\xe3\x81\xbf" + R"(","protected":false,"screen_name":"aym0566x","verified":false}})";
    }
    return text + R"(],"search_metadata":{"completed_in":0.087,"count":400,"max_id":505874924095815681,"query":"%E4%B8%80","refresh_url":"?since_id=505874924095815681&q=%E4%B8%80&include_entities=1","since_id":0}})";
}

// A revision-like record, the size of a REST request's body.
std::string body(unsigned n)
{
    // The unsigned product wraps modulo 2^32, and as the factor is odd, different n give different
    // ids. The size stays below 100,000: n = 13 gives 102,947 and so 2947. The ratio is a whole
    // number for every seventh body, so readers meet both integers and reals there.
    return "{\"id\":\"" + std::to_string(n * 2654435761u) + "\",\"author\":{\"name\":\"User " + std::to_string(n % 97) +
           "\"},\"message\":\"Change n\\u00b0" + std::to_string(n) + " of the drawing\\n\",\"size\":" +
           std::to_string(n * 7919 % 100000) + ",\"ratio\":" + real(n / 7.0) + ",\"shared\":" +
           (n % 2 ? "true" : "false") + ",\"parents\":[],\"extra\":null}";
}

// The values index the array in document() and serve as benchmark arguments, so their order must
// match the order of the texts there.
enum Document { kPolygon, kCatalogue, kPosts };

const std::string &document(int which)
{
    // The first call builds all three texts, whichever one is asked for. Read and Write make that
    // call before their timed loops.
    static const std::string documents[] = {polygon(), catalogue(), posts()};
    return documents[which];
}

const std::vector<std::string> &bodies()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> made;
        for (unsigned n = 0; n < kBodies; n++)
            made.push_back(body(n));
        return made;
    }();
    return texts;
}

// Adds up the lengths on each call, so it is called once, after the timed loop.
size_t bodyBytes()
{
    size_t total = 0;
    for (const std::string &text : bodies())
        total += text.size();
    return total;
}

// The library as its stream reader feeds it: blocks of 1024 bytes.
struct Zor {
    using Value = gJson *;
    // A text of 2500 bytes goes in as blocks of 1024, 1024 and 452. The reader has to carry its
    // state over block ends, which may fall inside a number or a string. A refused block ends the
    // reading with null, and the tree is only handed over by finish().
    static Value read(const std::string &text)
    {
        xJsonReader<char> reader;
        for (size_t at = 0; at < text.size(); at += kBlock)
            if (!reader.feed(text.data() + at, std::min(kBlock, text.size() - at)))
                return nullptr;
        return reader.finish();
    }
    static bool valid(const Value &value) { return value != nullptr; }
    static std::string write(const Value &value)
    {
        std::string text;
        xJsonWriteUtf8(value, text);
        return text;
    }
    // The tree is a bare pointer with no destructor behind it, so this call is what frees it. The
    // other two adapters leave release empty because their values free themselves.
    static void release(Value &value) { gJsonFree(value); }
};

// jsoncpp with strict checks, its reader and writer made once.
struct Jsoncpp {
    using Value = Json::Value;
    // The static is initialised on the first call and then reused, so the cost of building a
    // reader falls on that call alone.
    static Json::CharReader &reader()
    {
        static std::unique_ptr<Json::CharReader> made = [] {
            Json::CharReaderBuilder builder;
            Json::CharReaderBuilder::strictMode(&builder.settings_);
            return std::unique_ptr<Json::CharReader>(builder.newCharReader());
        }();
        return *made;
    }
    static Json::StreamWriter &writer()
    {
        static std::unique_ptr<Json::StreamWriter> made = [] {
            Json::StreamWriterBuilder builder;
            // An empty indentation puts the whole document on one line without padding.
            builder["indentation"] = "";
            // Seventeen significant digits are enough for any double to read back unchanged, which
            // the check in readsBack depends on.
            builder["precision"] = 17;
            return std::unique_ptr<Json::StreamWriter>(builder.newStreamWriter());
        }();
        return *made;
    }
    static Value read(const std::string &text)
    {
        Value value;
        std::string errors;
        // A failed parse is turned into the null value, which valid() takes as the mark of
        // failure. That works because each document here is an object, never a bare null.
        if (!reader().parse(text.data(), text.data() + text.size(), &value, &errors))
            value = Json::Value(Json::nullValue);
        return value;
    }
    static bool valid(const Value &value) { return !value.isNull(); }
    static std::string write(const Value &value)
    {
        std::ostringstream out;
        writer().write(value, &out);
        return out.str();
    }
    static void release(Value &) {}
};

// RapidJSON reading reals at full precision, as strict as the standard.
struct Rapid {
    using Value = std::unique_ptr<rapidjson::Document>;
    static Value read(const std::string &text)
    {
        auto document = std::make_unique<rapidjson::Document>();
        // Without this flag RapidJSON takes a faster route for reals that can miss the nearest
        // double in the last places. A parse error is not reported here but stays in the document,
        // where valid() looks for it.
        document->Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
        return document;
    }
    static bool valid(const Value &value) { return !value->HasParseError(); }
    static std::string write(const Value &value)
    {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        // Accept walks the tree and sends each value to the writer as an event; the text gathers
        // in the buffer, which must outlive the writer.
        value->Accept(writer);
        return std::string(buffer.GetString(), buffer.GetSize());
    }
    static void release(Value &) {}
};

// What a library writes it must read back as the same document: written
// again, the text is the same.
template <typename Library>
bool readsBack(const std::string &text)
{
    // The comparison is between the library's first and second output, not with the source text,
    // because a library may spell the same content differently, such as an escape in the source
    // written out as UTF-8. An invalid first value returns early without a release, as for Zor it
    // is null.
    typename Library::Value first = Library::read(text);
    if (!Library::valid(first))
        return false;
    std::string written = Library::write(first);
    typename Library::Value second = Library::read(written);
    bool same = Library::valid(second) && Library::write(second) == written;
    Library::release(first);
    Library::release(second);
    return same;
}

// The release is inside the timed loop, so the figure covers both building and freeing the value.
// For the libraries with an empty release, the value's destructor does the same work at the end of
// the iteration.
template <typename Library>
void Read(benchmark::State &state)
{
    const std::string &text = document((int)state.range(0));
    if (!readsBack<Library>(text))
        state.SkipWithError("does not read back what it wrote");
    for (auto _ : state) {
        typename Library::Value value = Library::read(text);
        if (!Library::valid(value))
            state.SkipWithError("read failed");
        Library::release(value);
    }
    // Iterations times text length lets the library report bytes per second, so documents of
    // different sizes can be compared.
    state.SetBytesProcessed((int64_t)(state.iterations() * text.size()));
}

// The value is parsed once before the loop, so only the writing is timed, including making and
// dropping the output string. DoNotOptimize keeps the unused result from being removed.
template <typename Library>
void Write(benchmark::State &state)
{
    const std::string &text = document((int)state.range(0));
    if (!readsBack<Library>(text))
        state.SkipWithError("does not read back what it wrote");
    typename Library::Value value = Library::read(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(Library::write(value));
    Library::release(value);
    state.SetBytesProcessed((int64_t)(state.iterations() * text.size()));
}

// One iteration reads all 10,000 bodies, so the cost of starting and ending a read weighs far more
// here than in the large documents.
template <typename Library>
void ReadBodies(benchmark::State &state)
{
    for (auto _ : state) {
        for (const std::string &text : bodies()) {
            typename Library::Value value = Library::read(text);
            if (!Library::valid(value))
                state.SkipWithError("read failed");
            Library::release(value);
        }
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * bodyBytes()));
}

// Registers one run for each document. The argument reaches document() as its index, and the name
// given here shows in the report as "document:0" and so on.
void Documents(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgName("document")->Arg(kPolygon)->Arg(kCatalogue)->Arg(kPosts)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK_TEMPLATE(Read, Zor)->Apply(Documents);
BENCHMARK_TEMPLATE(Read, Jsoncpp)->Apply(Documents);
BENCHMARK_TEMPLATE(Read, Rapid)->Apply(Documents);
BENCHMARK_TEMPLATE(Write, Zor)->Apply(Documents);
BENCHMARK_TEMPLATE(Write, Jsoncpp)->Apply(Documents);
BENCHMARK_TEMPLATE(Write, Rapid)->Apply(Documents);
// These take no argument, as they run over the whole set of bodies, so only the unit is set.
BENCHMARK_TEMPLATE(ReadBodies, Zor)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(ReadBodies, Jsoncpp)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(ReadBodies, Rapid)->Unit(benchmark::kMillisecond);
