// Typical expressions and a typical rule through the engines, each against the same
// computation written directly in C++, measured in one run and reported as ratios: a variable
// plus one, a nested arithmetic of ten nodes, an object property compared with a number, a
// text join, and a condition with one action.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "MedianReporter.h"
#include "platform/core/Log.h"
#include "platform/core/ValueText.h"
#include "platform/display/Shapes.h"
#include "runtime/model/ModelAccess.h"
#include "runtime/model/ZoProject.h"
#include "runtime/model/ZoProjectParser.h"
#include "runtime/play/RuleEngine.h"

namespace {

using namespace vs;

std::string num(double v) {
  return "<ScreenMath mathName=\"n\" mathType=\"ZoObject::ZoMathNumber\" mathNumberValue=\"" +
         numberToText(v) + "\"/>";
}
std::string var(const std::string& name) {
  return "<ScreenMath mathName=\"v\" mathType=\"ZoObject::ZoMathVariable\" mathVariableName=\"" +
         name + "\"/>";
}
// Both operands are finished markup, the left one first, which matters for - and /. The operator
// is inserted as given, so a character such as < would have to come already escaped.
std::string op(const std::string& o, const std::string& l, const std::string& r) {
  return "<ScreenMath mathName=\"o\" mathType=\"ZoObject::ZoMathBase\" operator=\"" + o + "\">" +
         l + r + "</ScreenMath>";
}
// The value is one whole expression nested in the action; expression() takes it back out as the
// action's left side.
std::string setVar(const std::string& head, const std::string& name, const std::string& value) {
  return "<ScreenECA headName=\"" + head +
         "\" headType=\"Action\" headSubType=\"Edit Variable\" headVariableName=\"" + name + "\">" +
         value + "</ScreenECA>";
}

// The benchmarks address the children of Held by position: plusOne is 0, nested 1, join 2, compare
// 3 and rule 4. A child added or moved ahead of these shifts the indices passed to child() and
// expression().
const std::string kProject =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Project name=\"Bench\" initialScreenName=\"Main\" width=\"960\" height=\"640\">"
    "<VariableList>"
    "<Variable name=\"score\" type=\"Number\" initialValue=\"41\" willBeStored=\"false\" "
    "boundedGameObjectName=\"None\" boundedGameObjectType=\"None\"/>"
    "<Variable name=\"count\" type=\"Number\" initialValue=\"0\" willBeStored=\"false\" "
    "boundedGameObjectName=\"None\" boundedGameObjectType=\"None\"/>"
    "<Variable name=\"word\" type=\"String\" initialValue=\"Score: \" willBeStored=\"false\" "
    "boundedGameObjectName=\"None\" boundedGameObjectType=\"None\"/>"
    "</VariableList><ScreenList>"
    "<Screen name=\"Main\"><ScreenElementList>"
    "<ScreenElement name=\"Coin\" mainType=\"ZoScreenSprite\" creationType=\"Spawned\" "
    "baseSpriteName=\"coin.png\"/>"
    "</ScreenElementList><ScreenECAList>"
    "<ScreenECA headName=\"Held\" headType=\"Event\" headSubType=\"System Started\">" +
    setVar("plusOne", "count", op("+", var("score"), num(1))) +
    // Ten nodes: four operators over six numbers.
    setVar("nested", "count",
           op("+", op("*", op("-", num(7), num(2)), op("+", num(3), num(4))),
              op("/", num(9), num(5)))) +
    setVar("join", "word", op("+", var("word"), var("score"))) +
    "<ScreenECA headName=\"compare\" headType=\"Condition\" operator=\"&gt;\">"
    "<ScreenMath mathName=\"p\" mathType=\"ZoObject::ZoMathGameObjectProperty\" "
    "mathGameObjectPropertyPropertyType=\"xPos\" mathGameObjectPropertyGameObjectType=\"related\" "
    "mathGameObjectPropertyGameObjectName=\"Coin\"/>" +
    num(100) +
    "</ScreenECA>"
    "<ScreenECA headName=\"rule\" headType=\"Condition\" operator=\"&gt;=\">" +
    var("score") + num(0) + setVar("act", "count", num(1)) +
    "</ScreenECA>"
    "</ScreenECA>"
    "</ScreenECAList></Screen></ScreenList></Project>";

// One project and engine for every benchmark.
struct Game {
  // The engine is given raw pointers to log, project and builtIns. They are declared before it and
  // so destroyed after it, and a Game must stay where it was built.
  Log log;
  ZoProject project;
  BuiltInState builtIns;
  std::unique_ptr<RuleEngine> engine;
  DisplayObjectPtr coin = Rect::create(10, 10);

  Game() {
    log.setSink([](const std::string&) {});
    const std::string path =
        (std::filesystem::temp_directory_path() / "vs_rules_bench_project.xml").string();
    // The temporary stream closes at the end of this statement, so the text is written out before
    // loadProjectFile opens the file.
    std::ofstream(path) << kProject;
    if (!loadProjectFile(path, project, log)) std::fprintf(stderr, "project not read\n");
    std::filesystem::remove(path);
    RuleServices s;
    s.log = &log;
    s.project = &project;
    s.builtIns = &builtIns;
    engine = std::make_unique<RuleEngine>(std::move(s));
    engine->load();
    // At 120 the compare rule, xPos > 100, holds; the direct version tests this same object.
    coin->setX(120);
  }
  // Finds Held by name on the first screen and takes its child by position. The index is not
  // checked here, so it must be 0 to 4.
  const ZoScreenECA& child(std::size_t i) const {
    const ZoScreen* screen = recordOf(project.get_screenList().at(0).second);
    const ZoScreenECA* held = recordOf(*screen->get_screenECAList().find("Held"));
    return *recordOf(held->get_children()[i]);
  }
  // Meant for children 0 to 2, whose left side is the value to assign. Evaluating it alone leaves
  // the assignment out of the timing. For a condition it would give just the left operand.
  const ZoScreenMath& expression(std::size_t i) const { return *child(i).get_leftSide().get(); }
};

// Built on the first call, which the benchmarks make ahead of their timed loop, so writing and
// reading the project is not measured.
Game& game() {
  static Game g;
  return g;
}

void BM_VariablePlusOne_Engine(benchmark::State& state) {
  Game& g = game();
  const ZoScreenMath& e = g.expression(0);
  for (auto _ : state) benchmark::DoNotOptimize(g.engine->evaluate(e, {}));
}
// Passing score to DoNotOptimize makes the compiler treat it as changed on each pass, so the sum
// is computed again instead of being folded to 42.
void BM_VariablePlusOne_Direct(benchmark::State& state) {
  double score = 41;
  for (auto _ : state) {
    benchmark::DoNotOptimize(score);
    benchmark::DoNotOptimize(score + 1);
  }
}

void BM_Nested10_Engine(benchmark::State& state) {
  Game& g = game();
  const ZoScreenMath& e = g.expression(1);
  for (auto _ : state) benchmark::DoNotOptimize(g.engine->evaluate(e, {}));
}
// (7 - 2) * (3 + 4) + 9 / 5 gives 35 + 1.8 = 36.8. Hiding a keeps the product from being folded,
// and hiding f the quotient.
void BM_Nested10_Direct(benchmark::State& state) {
  double a = 7, b = 2, c = 3, d = 4, e = 9, f = 5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(f);
    benchmark::DoNotOptimize((a - b) * (c + d) + e / f);
  }
}

// The property names its object as related, so the context hands in the coin. The rule has no
// action under it, which leaves the comparison as the work measured.
void BM_PropertyCompare_Engine(benchmark::State& state) {
  Game& g = game();
  const ZoScreenECA& rule = g.child(3);
  const RuleContext ctx{g.coin, nullptr, {}};
  for (auto _ : state) g.engine->execute(rule, ctx);
}
void BM_PropertyCompare_Direct(benchmark::State& state) {
  Game& g = game();
  DisplayObject* coin = g.coin.get();
  for (auto _ : state) {
    benchmark::DoNotOptimize(coin);
    benchmark::DoNotOptimize(coin->x() > 100);
  }
}

void BM_TextJoin_Engine(benchmark::State& state) {
  Game& g = game();
  const ZoScreenMath& e = g.expression(2);
  for (auto _ : state) benchmark::DoNotOptimize(g.engine->evaluate(e, {}));
}
void BM_TextJoin_Direct(benchmark::State& state) {
  const std::string word = "Score: ";
  double score = 41;
  for (auto _ : state) {
    benchmark::DoNotOptimize(score);
    benchmark::DoNotOptimize(word + numberToText(score));
  }
}

// With score at 41 the condition score >= 0 holds, so the action sets count to 1 on every pass.
// Neither side needs an object, hence the empty context.
void BM_ConditionWithAction_Engine(benchmark::State& state) {
  Game& g = game();
  const ZoScreenECA& rule = g.child(4);
  for (auto _ : state) g.engine->execute(rule, {});
}
void BM_ConditionWithAction_Direct(benchmark::State& state) {
  // What the rule does, kept as the engine keeps it: the variable's text.
  std::string score = "41", count = "0";
  for (auto _ : state) {
    benchmark::DoNotOptimize(score);
    // Text that is no number yields an empty result and skips the assignment.
    if (auto s = textToNumber(score); s && *s >= 0) count = numberToText(1);
    benchmark::DoNotOptimize(count);
  }
}

// Each name needs both an _Engine and a _Direct function. The three repetitions add /repeats:3 to
// the reported names, which main spells out again.
#define VS_PAIR(name)                                                        \
  BENCHMARK(BM_##name##_Engine)->Repetitions(3)->ReportAggregatesOnly(true); \
  BENCHMARK(BM_##name##_Direct)->Repetitions(3)->ReportAggregatesOnly(true);
VS_PAIR(VariablePlusOne)
VS_PAIR(Nested10)
VS_PAIR(PropertyCompare)
VS_PAIR(TextJoin)
VS_PAIR(ConditionWithAction)

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto& t = reporter.times;
  std::printf("\n%-22s %12s %12s %8s\n", "", "engine (ns)", "direct (ns)", "ratio");
  for (const char* n :
       {"VariablePlusOne", "Nested10", "PropertyCompare", "TextJoin", "ConditionWithAction"}) {
    // For Nested10 this gives BM_Nested10_Engine/repeats:3_median. A changed repetition count must
    // be changed here too, or the row is not found.
    const std::string engine = std::string("BM_") + n + "_Engine/repeats:3_median";
    const std::string direct = std::string("BM_") + n + "_Direct/repeats:3_median";
    // A benchmark left out by a command line filter has no median, so its row is skipped; the last
    // test keeps the division off zero.
    if (t.count(engine) && t.count(direct) && t[direct] > 0)
      std::printf("%-22s %12.1f %12.1f %8.1f\n", n, t[engine], t[direct], t[engine] / t[direct]);
  }
  return 0;
}
