// The object of the module libraries' shared precompiled header.
