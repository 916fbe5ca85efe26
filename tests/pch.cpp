// The test programs' precompiled header is made from this file (CMakeLists.txt, test_pch).
