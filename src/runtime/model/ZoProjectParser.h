#pragma once
// The project file reader: fills the project model from the root node of the file that the
// authoring tool exported. Each read empties the model first, so nothing of an earlier
// project survives.
//
// Attribute texts become field values by four rules: a text is taken unchanged; a number is
// read by textToNumber (ValueText.h); a boolean changes its field only for exactly "true" or
// "false"; a raw text (animation numbers, textSize, textColor) is kept as written. An absent
// text or number attribute, and a number attribute that is not a number (among them "nan",
// "inf", "0x10" and "1e999"), leave the field without a value. Elements of unknown names are
// skipped with all their content; a later record of a name already held replaces the earlier.
// A record without the attribute that names it (a screen, game object, list item or top-level
// rule without a name) cannot be keyed and is skipped.
//
// Nothing a file holds makes the reader fail: rule and expression trees deeper than
// kMaxRuleDepth are cut, and each kind of trouble (no document, a root that holds no project,
// numbers that do not read, a cut tree) gets one console line per read. Trees are read with an
// explicit stack, so no depth reaches the machine stack.
//
// The model views the document's texts instead of copying them: the project's data keeps the
// document for as long as it lives.
#include <memory>
#include <string>

#include "runtime/model/TreeDepth.h"

namespace vs {

class Log;
class ZoProject;
class ZoProjectData;
struct XmlDocument;

// Levels of nested rule and expression nodes read below a screen's rule list; a top-level
// rule is level 1. Deeper nodes are left out.
inline constexpr int kMaxRuleDepth = kMaxTreeDepth;

// Empties `project` and fills it from the document. False, with a console line, when there is
// no document; the project is then empty. The data of the model read before is handed to
// `previous` when given (so that the caller frees it when it suits), else released here.
bool parse(std::shared_ptr<const XmlDocument> document, ZoProject& project, Log& log,
           std::shared_ptr<ZoProjectData>* previous = nullptr);

// Reads the XML file at `path` and parses it. A missing or malformed file leaves the project
// empty and gives false with the XML reader's one console line.
bool loadProjectFile(const std::string& path, ZoProject& project, Log& log);

}  // namespace vs
