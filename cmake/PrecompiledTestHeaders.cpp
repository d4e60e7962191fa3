// The one source of the target that builds the tests' shared precompiled header (cmake/Orrinvale.cmake).
