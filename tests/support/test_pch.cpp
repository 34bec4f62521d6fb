// Carries the test programs' shared precompiled header (test_pch.h).
