// Compiles nothing of its own: the target it belongs to makes the precompiled header that the tree's
// targets with the same flags reuse (cmake/VeskPch.cmake).
