#pragma once
// The one bound on the depth of rule and expression trees, shared by the project reader and
// the engines that run the trees.
//
// The reader, the dump and the model's tear-down walk trees with explicit stacks, so for them
// the bound only limits what a hostile file can make the engines do. An engine that walks a
// tree by recursion must keep a level's frame under 2 KB (sanitizer builds included): 2,048
// levels then use at most 4 MB of the 8 MB main-thread stack. Authored expressions of a
// thousand terms stay whole.
namespace vs {

// Levels of nested rule and expression nodes below a screen's rule list; a top-level rule is
// level 1. Deeper nodes are not read.
inline constexpr int kMaxTreeDepth = 2048;

}  // namespace vs
