// Reading a large project file: the project reader against pugixml's own load of the same
// file, measured in one run and reported as ratios of medians over repeated runs (ten unless
// --benchmark_repetitions says otherwise, interleaved). Freeing a read model is timed on its own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "CountAllocations.h"
#include "platform/core/Log.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlNode.h"
#include "runtime/model/ZoProject.h"
#include "runtime/model/ZoProjectParser.h"

namespace {

constexpr int kScreens = 20;
constexpr int kObjectsPerScreen = 250;
constexpr int kRulesPerScreen = 250;

std::string element(int s, int i) {
  const char* kinds[] = {"ZoScreenSprite", "ZoScreenAnimation", "ZoScreenText"};
  const char* kind = kinds[i % 3];
  std::string e = "<ScreenElement name=\"Obj" + std::to_string(s) + "_" + std::to_string(i) +
                  "\" mainType=\"" + kind + "\" parentScreen=\"Screen" + std::to_string(s) +
                  "\" xAnchor=\"0.5\" yAnchor=\"0.5\" xPos=\"" + std::to_string(i * 12) +
                  "\" yPos=\"" + std::to_string(i * 7 % 640) + "\" zPos=\"" + std::to_string(i) +
                  "\" originalWidth=\"64\" originalHeight=\"64\" xScale=\"1\" yScale=\"1\" "
                  "rotation=\"0\" alpha=\"1\" physicsBodyType=\"dynamic\" "
                  "physicsBodyShape=\"Rectangle\" coarsness=\"2\" density=\"1\" friction=\"0.3\" "
                  "bounce=\"0.2\" isSleepingAllowed=\"true\" isFixedRotation=\"false\" "
                  "isBullet=\"false\" isSensor=\"false\" creationType=\"Located\" "
                  "onScreenType=\"Camera\" ";
  if (i % 3 == 0) e += "baseSpriteName=\"obj.png\"";
  if (i % 3 == 1) e += "animationBaseSpriteName=\"hero.png 32 48\" idleAnimationName=\"walk\"";
  if (i % 3 == 2)
    e += "textType=\"dynamic\" textText=\"score\" textFont=\"Roboto-Regular\" textSize=\"24\" "
         "textColor=\"0x000000\"";
  return e + "/>\n";
}

// One event with a condition, two actions and an expression tree of five nodes.
std::string rule(int s, int i) {
  const std::string n = std::to_string(s) + "_" + std::to_string(i);
  const char* events[] = {"Game Enter Frame", "Game Init", "Screen Press", "Game Obj Collided"};
  return "<ScreenECA headName=\"R" + n + "\" headType=\"Event\" headSubType=\"" + events[i % 4] +
         "\" headGameObjectName=\"Obj" + n +
         "\" headGameObjectScreenType=\"Sprite\" headCollidedGameObjectName=\"Obj0_0\" "
         "headCollidedGameObjectScreenType=\"Sprite\">\n"
         " <ScreenECA headName=\"C" +
         n +
         "\" headType=\"Condition\" operator=\"&amp;gt;\">\n"
         "  <ScreenMath mathName=\"l\" mathType=\"ZoObject::ZoMathVariable\" "
         "mathVariableName=\"score\"/>\n"
         "  <ScreenMath mathName=\"r\" mathType=\"ZoObject::ZoMathNumber\" "
         "mathNumberValue=\"10\"/>\n"
         "  <ScreenECA headName=\"A" +
         n +
         "\" headType=\"Action\" headSubType=\"Edit Variable\" "
         "headVariableName=\"score\">\n"
         "   <ScreenMath mathName=\"sum\" mathType=\"ZoObject::ZoMathBase\" operator=\"+\">\n"
         "    <ScreenMath mathName=\"v\" mathType=\"ZoObject::ZoMathVariable\" "
         "mathVariableName=\"score\"/>\n"
         "    <ScreenMath mathName=\"f\" mathType=\"ZoObject::ZoMathFunction\" "
         "functionType=\"floor\">\n"
         "     <ScreenMath mathName=\"x\" mathType=\"ZoObject::ZoMathRandomNumber\" "
         "mathRandomNumberFromValue=\"1\" mathRandomNumberToValue=\"6\"/>\n"
         "    </ScreenMath>\n"
         "   </ScreenMath>\n"
         "  </ScreenECA>\n"
         "  <ScreenECAElse headName=\"S" +
         n +
         "\" headType=\"Action\" "
         "headSubType=\"Spawn Game Object\" headGameObjectName=\"Obj" +
         n +
         "\" headGameObjectScreenType=\"Sprite\"/>\n"
         " </ScreenECA>\n"
         "</ScreenECA>\n";
}

std::string generate() {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Project name=\"Large\" initialScreenName=\"Screen0\" width=\"960\" height=\"640\" "
      "isLandscape=\"true\" gravityX=\"0\" gravityY=\"9.8\">\n<VariableList>\n";
  for (int v = 0; v < 200; ++v)
    xml += "<Variable name=\"var" + std::to_string(v) +
           "\" type=\"Number\" initialValue=\"0\" willBeStored=\"false\" "
           "boundedGameObjectName=\"\" boundedGameObjectType=\"\"/>\n";
  xml += "</VariableList>\n<ScreenList>\n";
  for (int s = 0; s < kScreens; ++s) {
    xml += "<Screen name=\"Screen" + std::to_string(s) +
           "\" screenScaleAmount=\"1\" screenXPos=\"0\" screenYPos=\"0\" "
           "boundedGameObjectName=\"None\" leftBound=\"0\" rightBound=\"1\" topBound=\"0\" "
           "bottomBound=\"1\">\n<ScreenElementList>\n";
    for (int i = 0; i < kObjectsPerScreen; ++i) xml += element(s, i);
    xml += "</ScreenElementList>\n<ScreenECAList>\n";
    for (int i = 0; i < kRulesPerScreen; ++i) xml += rule(s, i);
    xml += "</ScreenECAList>\n</Screen>\n";
  }
  return xml + "</ScreenList>\n</Project>\n";
}

const std::string& projectFile() {
  static const std::string path = [] {
    // Named by the process: benchmarks of other checkouts may run at the same time.
    std::string p = (std::filesystem::temp_directory_path() /
                     ("vs-parse-bench-" + std::to_string(getpid()) + ".xml"))
                        .string();
    std::ofstream(p, std::ios::binary) << generate();
    return p;
  }();
  return path;
}

vs::Log& quietLog() {
  static vs::Log log = [] {
    vs::Log l;
    l.setSink(nullptr);
    return l;
  }();
  return log;
}

// The baseline: pugixml alone loads the file into its own document.
void BM_PugixmlLoad(benchmark::State& state) {
  for (auto _ : state) {
    pugi::xml_document doc;
    benchmark::DoNotOptimize(doc.load_file(projectFile().c_str()));
  }
}
BENCHMARK(BM_PugixmlLoad)->Unit(benchmark::kMillisecond);

// The first half of the whole read: the file read and pugixml's parse in its buffer, kept.
void BM_LoadXmlDocument(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vs::loadXmlDocument(projectFile(), quietLog()));
}
BENCHMARK(BM_LoadXmlDocument)->Unit(benchmark::kMillisecond);

// The platform's XML reader: pugixml's load and the copy into the node tree.
void BM_LoadXmlFile(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vs::loadXmlFile(projectFile(), quietLog()));
}
BENCHMARK(BM_LoadXmlFile)->Unit(benchmark::kMillisecond);

// The project reader alone, over a document loaded once. The model read before is handed
// back and freed outside the timing (BM_TearDown times that).
void BM_Parse(benchmark::State& state) {
  vs::XmlDocumentPtr doc = vs::loadXmlDocument(projectFile(), quietLog());
  vs::ZoProject project;
  std::shared_ptr<vs::ZoProjectData> previous;
  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = vs::bench::gAllocations;
    vs::parse(doc, project, quietLog(), &previous);
    allocations = vs::bench::gAllocations - before;
    benchmark::DoNotOptimize(project.get_screenList().size());
    state.PauseTiming();
    previous.reset();
    state.ResumeTiming();
  }
  state.counters["screens"] = static_cast<double>(project.get_screenList().size());
  state.counters["allocs"] = static_cast<double>(allocations);
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

// Freeing a read model (its document stays, as it is shared with the next read).
void BM_TearDown(benchmark::State& state) {
  vs::XmlDocumentPtr doc = vs::loadXmlDocument(projectFile(), quietLog());
  for (auto _ : state) {
    state.PauseTiming();
    vs::ZoProject project;
    vs::parse(doc, project, quietLog());
    std::shared_ptr<vs::ZoProjectData> data = project.data();
    project.reset();
    state.ResumeTiming();
    data.reset();
  }
}
BENCHMARK(BM_TearDown)->Unit(benchmark::kMillisecond);

// What a launch does: the file loaded and read.
void BM_LoadProjectFile(benchmark::State& state) {
  vs::ZoProject project;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vs::loadProjectFile(projectFile(), project, quietLog()));
    state.PauseTiming();
    project.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadProjectFile)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's median real time (or its one run's, without repetitions) to print
// the ratios after the run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const std::string name = r.run_name.str();
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        medians[name] = r.GetAdjustedRealTime();
      } else if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !medians.count(name)) {
        single[name] = r.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times() const {
    std::map<std::string, double> t = single;
    for (const auto& [k, v] : medians) t[k] = v;
    return t;
  }
  std::map<std::string, double> medians;
  std::map<std::string, double> single;
};

}  // namespace

int main(int argc, char** argv) {
  // Medians of ten runs unless the command line says otherwise (later flags win). The runs of
  // the benchmarks are interleaved in random order, so that a machine that slows down or
  // speeds up during the run weighs on reader and baseline alike.
  if (!vs::bench::initialize(argc, argv, 10)) return 1;
  projectFile();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto t = reporter.times();
  auto ratio = [&](const char* what, const char* a, const char* b) {
    if (t.count(a) && t.count(b) && t[b] > 0) std::printf("%-44s %.2f\n", what, t[a] / t[b]);
  };
  std::printf("\nfile: %s (%ju bytes, %d screens, %d objects, %d top-level rules)\n",
              projectFile().c_str(),
              static_cast<std::uintmax_t>(std::filesystem::file_size(projectFile())), kScreens,
              kScreens * kObjectsPerScreen, kScreens * kRulesPerScreen);
  ratio("parse / pugixml load", "BM_Parse", "BM_PugixmlLoad");
  ratio("XML node tree / pugixml load", "BM_LoadXmlFile", "BM_PugixmlLoad");
  ratio("kept XML document / pugixml load", "BM_LoadXmlDocument", "BM_PugixmlLoad");
  ratio("whole project read / pugixml load", "BM_LoadProjectFile", "BM_PugixmlLoad");
  ratio("tear-down / pugixml load", "BM_TearDown", "BM_PugixmlLoad");
  if (t.count("BM_TearDown"))
    std::printf("%-44s %.2f ms\n", "tear-down (median)", t["BM_TearDown"]);
  std::filesystem::remove(projectFile());
  return 0;
}
