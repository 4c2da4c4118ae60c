// Reading and writing the same JSON documents with the library and with
// jsoncpp: one large document of nested objects and arrays, and many small
// bodies of the size REST requests carry. Both libraries leave the heap in
// their own shape for whatever runs next, so compare them with
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=8.
#include <benchmark/benchmark.h>
#include <json/json.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/jsonreader.h"
#include "common/jsonwriter.h"
#include "zor/json.h"

namespace {

const size_t kLargeSize = 1 << 20;
const int kBodies = 10000;
const size_t kBlock = 1024;

std::string hexId(unsigned seed) {
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 40; i++) {
        seed = seed * 1103515245u + 12345u;
        id.push_back(digits[(seed >> 16) & 15]);
    }
    return id;
}

// A revision-like record: texts, numbers, a real, flags and a nested list.
std::string record(unsigned n) {
    return "{\"id\":\"" + hexId(n) + "\",\"author\":{\"name\":\"User " + std::to_string(n % 97) +
           "\",\"email\":\"user" + std::to_string(n % 97) + "@example.org\"},\"time\":\"2026-12-17T07:" +
           std::to_string(10 + n % 50) + ":00Z\",\"message\":\"Change n\\u00b0" + std::to_string(n) +
           " of the drawing\\n\",\"size\":" + std::to_string(n * 7919 % 100000) +
           ",\"ratio\":" + std::to_string((n % 1000) / 8.0) + ",\"shared\":" + (n % 2 ? "true" : "false") +
           ",\"parents\":[\"" + hexId(n + 1) + "\"],\"tags\":[]," + "\"extra\":null}";
}

std::string largeDocument() {
    std::string text = "{\"branches\":[";
    for (unsigned n = 0; text.size() < kLargeSize; n++) {
        if (n)
            text += ",";
        text += "{\"name\":\"branch/" + std::to_string(n) + "\",\"revisions\":[" + record(n) + "," + record(n + 1) +
                "],\"depth\":" + std::to_string(n % 16) + "}";
    }
    return text + "]}";
}

std::vector<std::string> smallBodies() {
    std::vector<std::string> bodies;
    for (unsigned n = 0; n < kBodies; n++)
        bodies.push_back(record(n));
    return bodies;
}

const std::string &large() {
    static const std::string text = largeDocument();
    return text;
}

const std::vector<std::string> &bodies() {
    static const std::vector<std::string> texts = smallBodies();
    return texts;
}

// As the stream reader feeds it: blocks of 1024 bytes.
gJson *zorRead(const std::string &text) {
    xJsonReader<char> reader;
    for (size_t at = 0; at < text.size(); at += kBlock)
        if (!reader.feed(text.data() + at, std::min(kBlock, text.size() - at)))
            return nullptr;
    return reader.finish();
}

std::unique_ptr<Json::CharReader> jsoncppReader() {
    Json::CharReaderBuilder builder;
    return std::unique_ptr<Json::CharReader>(builder.newCharReader());
}

Json::Value jsoncppRead(Json::CharReader &reader, const std::string &text) {
    Json::Value value;
    std::string errors;
    reader.parse(text.data(), text.data() + text.size(), &value, &errors);
    return value;
}

std::string jsoncppWrite(const Json::Value &value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

void setBytes(benchmark::State &state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

size_t bodyBytes() {
    size_t total = 0;
    for (const std::string &body : bodies())
        total += body.size();
    return total;
}

void ZorRead1MiB(benchmark::State &state) {
    for (auto _ : state) {
        gJson *json = zorRead(large());
        if (!json)
            state.SkipWithError("read failed");
        gJsonFree(json);
    }
    setBytes(state, large().size());
}

void JsoncppRead1MiB(benchmark::State &state) {
    auto reader = jsoncppReader();
    for (auto _ : state)
        benchmark::DoNotOptimize(jsoncppRead(*reader, large()));
    setBytes(state, large().size());
}

void ZorWrite1MiB(benchmark::State &state) {
    gJson *json = zorRead(large());
    for (auto _ : state) {
        std::string text;
        xJsonWriteUtf8(json, text);
        benchmark::DoNotOptimize(text);
    }
    gJsonFree(json);
    setBytes(state, large().size());
}

void JsoncppWrite1MiB(benchmark::State &state) {
    auto reader = jsoncppReader();
    Json::Value value = jsoncppRead(*reader, large());
    for (auto _ : state)
        benchmark::DoNotOptimize(jsoncppWrite(value));
    setBytes(state, large().size());
}

void ZorRead10kBodies(benchmark::State &state) {
    for (auto _ : state) {
        for (const std::string &body : bodies()) {
            gJson *json = zorRead(body);
            if (!json)
                state.SkipWithError("read failed");
            gJsonFree(json);
        }
    }
    setBytes(state, bodyBytes());
}

void JsoncppRead10kBodies(benchmark::State &state) {
    auto reader = jsoncppReader();
    for (auto _ : state)
        for (const std::string &body : bodies())
            benchmark::DoNotOptimize(jsoncppRead(*reader, body));
    setBytes(state, bodyBytes());
}

void ZorWrite10kBodies(benchmark::State &state) {
    std::vector<gJson *> values;
    for (const std::string &body : bodies())
        values.push_back(zorRead(body));
    for (auto _ : state) {
        for (gJson *json : values) {
            std::string text;
            xJsonWriteUtf8(json, text);
            benchmark::DoNotOptimize(text);
        }
    }
    for (gJson *json : values)
        gJsonFree(json);
    setBytes(state, bodyBytes());
}

void JsoncppWrite10kBodies(benchmark::State &state) {
    auto reader = jsoncppReader();
    std::vector<Json::Value> values;
    for (const std::string &body : bodies())
        values.push_back(jsoncppRead(*reader, body));
    for (auto _ : state)
        for (const Json::Value &value : values)
            benchmark::DoNotOptimize(jsoncppWrite(value));
    setBytes(state, bodyBytes());
}

}  // namespace

BENCHMARK(ZorRead1MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(JsoncppRead1MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(ZorWrite1MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(JsoncppWrite1MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(ZorRead10kBodies)->Unit(benchmark::kMillisecond);
BENCHMARK(JsoncppRead10kBodies)->Unit(benchmark::kMillisecond);
BENCHMARK(ZorWrite10kBodies)->Unit(benchmark::kMillisecond);
BENCHMARK(JsoncppWrite10kBodies)->Unit(benchmark::kMillisecond);
