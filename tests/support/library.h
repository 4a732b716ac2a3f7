// Loads the built library as a host would, and finds its exports by name.
#pragma once

#include <windows.h>

namespace kvrtc::test {

class LoadedLibrary {
public:
    explicit LoadedLibrary(const char* name = "kvrtc70.dll") : module_(LoadLibraryA(name)) {}
    ~LoadedLibrary() { Unload(); }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    explicit operator bool() const { return module_ != nullptr; }
    HMODULE Handle() const { return module_; }

    bool Unload() {
        const bool freed = module_ && FreeLibrary(module_);
        module_ = nullptr;
        return freed;
    }

    template <class Function>
    Function* Export(const char* name) const {
        // GetProcAddress hands back a generic function pointer; go through void* to
        // restore the export's real type.
        return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }

private:
    HMODULE module_;
};

}  // namespace kvrtc::test
