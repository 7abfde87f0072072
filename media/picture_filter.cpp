#include "media/picture_filter.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "media/av_error.h"

namespace media {

namespace {

// The folder of the program or module this code is linked into: the plug-in lies beside it.
std::string OwnFolder() {
    Dl_info info{};
    link_map* module = nullptr;
    std::string path;
    if (dladdr1(reinterpret_cast<void*>(&OpenPictureFilter), &info,
                reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) &&
        module && module->l_name && module->l_name[0] != '\0') {
        path = module->l_name;
    } else {
        // The main program: the loader names it by argv[0], which may be a link anywhere (and
        // a library beside that link is not ours); the kernel knows the real file.
        char buffer[4096];
        const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        path = length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
    }
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

struct Plugin {
    VcOpenPictureFilter open = nullptr;
    std::string error;
};

// Loaded once, on first need, and kept for the process's life: its filters' code is in it.
const Plugin& LoadPlugin() {
    static Plugin plugin;
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string path = OwnFolder() + "/" + VC_PICTURE_FILTER_PLUGIN;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* reason = dlerror();
            plugin.error = "the picture filters cannot be loaded (" +
                           std::string(reason ? reason : path.c_str()) + ")";
            return;
        }
        plugin.open = reinterpret_cast<VcOpenPictureFilter>(dlsym(handle, VC_OPEN_PICTURE_FILTER));
        if (!plugin.open) {
            plugin.error = "the picture filters cannot be loaded (" + path + " is not ours)";
        }
    });
    return plugin;
}

}  // namespace

std::unique_ptr<PictureFilter> OpenPictureFilter(const PictureFilterSetup& setup) {
    const Plugin& plugin = LoadPlugin();
    if (!plugin.open) {
        throw MediaError(plugin.error);
    }
    char error[256] = "";
    std::unique_ptr<PictureFilter> filter(plugin.open(&setup, error, sizeof error));
    if (!filter) {
        throw MediaError(std::string("the picture filters cannot be set up (") + error + ")");
    }
    return filter;
}

PictureFilterSetup SetupFor(const AVFrame& frame, AVRational timeBase, AVRational frameRate) {
    PictureFilterSetup setup;
    setup.width = frame.width;
    setup.height = frame.height;
    setup.format = static_cast<AVPixelFormat>(frame.format);
    setup.sampleAspect = frame.sample_aspect_ratio;
    setup.timeBase = timeBase;
    setup.frameRate = frameRate;
    return setup;
}

}  // namespace media
