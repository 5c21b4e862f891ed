#include "window/gl_app.h"

#include "platform/clock.h"
#include "platform/key_codes.h"
#include "window/x11_clipboard.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace va {
namespace {

GlApp* g_instance = nullptr;  // the one window of the process
X11Clipboard g_clipboard;

int modifierBits(SDLMod mod) {
    int bits = 0;
    if (mod & KMOD_SHIFT) bits |= modifiers::kShift;
    if (mod & KMOD_CTRL) bits |= modifiers::kControl;
    if (mod & KMOD_ALT) bits |= modifiers::kAlt;
    return bits;
}

// Mouse buttons share the key codes' space, in codes no key produces.
int buttonCode(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return int(Key::kMouseLeft);
    case SDL_BUTTON_RIGHT:
        return int(Key::kMouseRight);
    case SDL_BUTTON_MIDDLE:
        return int(Key::kMouseMiddle);
    case SDL_BUTTON_WHEELUP:
        return int(Key::kWheelUp);
    case SDL_BUTTON_WHEELDOWN:
        return int(Key::kWheelDown);
    default:
        return 0;
    }
}

}  // namespace

GlApp::GlApp() {
    if (!g_instance) g_instance = this;
}

GlApp::~GlApp() {
    if (g_instance == this) g_instance = nullptr;
}

void GlApp::run(const char* caption, int width, int height, bool fullscreen, bool grab) {
    if (g_instance != this) {
        std::cerr << "Only one GlApp instantiation allowed." << std::endl;
        std::exit(1);
    }
    if (!openWindow(caption, width, height, fullscreen, grab)) return;
    m_quit = false;
    m_loopThread = std::this_thread::get_id();
    uint32_t last = nowMillis();
    while (runFrame(last)) {
    }
}

bool GlApp::openWindow(const char* caption, int width, int height, bool fullscreen, bool grab) {
    // OpenGL needs X: without a display SDL would fall back to drawing text art on the terminal
    // before failing, so it is told to use X unless the user chose otherwise.
    setenv("SDL_VIDEODRIVER", "x11", 0);
    // Mesa's software renderer allocates and frees large buffers on every draw call; left to
    // its defaults, glibc hands them back to the system and faults them in again each frame.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    // The game's sound does not go through SDL: a machine without a sound device still plays.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0 && SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::cerr << "Unable to init SDL: " << SDL_GetError() << std::endl;
        return false;
    }
    std::atexit(SDL_Quit);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const Uint32 flags = SDL_OPENGL | (fullscreen ? SDL_FULLSCREEN : 0);
    if (!SDL_SetVideoMode(width, height, 0, flags)) {
        std::cerr << "Unable to set video mode: " << SDL_GetError() << std::endl;
        return false;
    }
    m_fullscreen = fullscreen;
    m_grab = grab;
    SDL_WM_SetCaption(caption, nullptr);
    SDL_EnableKeyRepeat(500, 30);

    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
    glMatrixMode(GL_MODELVIEW);
    const SDL_Surface* surface = SDL_GetVideoSurface();
    glViewport(0, 0, surface->w, surface->h);
    glGetIntegerv(GL_VIEWPORT, m_viewport);
    m_centerX = (m_viewport[0] + m_viewport[2]) / 2;
    m_centerY = (m_viewport[1] + m_viewport[3]) / 2;

    SDL_ShowCursor(grab ? SDL_DISABLE : SDL_ENABLE);
    SDL_WM_GrabInput(grab ? SDL_GRAB_ON : SDL_GRAB_OFF);
    m_skipWarp = grab;
    SDL_EnableUNICODE(1);
    setSystemClipboard(&g_clipboard);
    readAppState();
    return true;
}

std::vector<GlApp::ScreenSize> GlApp::screenSizes() {
    std::vector<ScreenSize> sizes;
    SDL_Rect** modes = SDL_ListModes(nullptr, SDL_OPENGL | SDL_FULLSCREEN);
    if (modes == reinterpret_cast<SDL_Rect**>(-1) || modes == nullptr) {
        // Any size goes (a window system without modes): the sizes most screens have.
        return {{2560, 1440}, {1920, 1080}, {1600, 900}, {1366, 768}, {1280, 1024},
                {1280, 800},  {1280, 720},  {1024, 768}, {800, 600}};
    }
    constexpr int kMostModes = 64;
    for (int i = 0; modes[i] && i < kMostModes; ++i)
        sizes.push_back({int(modes[i]->w), int(modes[i]->h)});
    return sizes;
}

// One pass of the loop; false when the loop ends.
bool GlApp::runFrame(uint32_t& last) {
    const uint32_t start = nowMillis();
    const uint32_t elapsed = start - last;
    last = start;
    m_statMillis += elapsed;
    ++m_statFrames;
    // Nothing of a hidden window's frame can be seen: the frame still runs for the application's
    // clocks, input and sound, but draws into an empty scissor box and is not swapped, so that a
    // software renderer has no pixels to fill.
    if (m_shown) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 0, 0);
    }
    onFrame(elapsed);
    if (!m_shown)
        onIdle();  // in place of the swap's idle calls
    else if (!swapWhileIdling())
        return false;

    if (!dispatchEvents() || m_quit) return false;
    const uint32_t budget = minFrameMillis();
    while (budget > 0 && nowMillis() - start < budget) onIdle();
    return true;
}

// The swap may block on the display: a worker keeps calling onIdle meanwhile.
bool GlApp::swapWhileIdling() {
    m_workerStop = 0;
    m_workerIdling = true;
    SDL_Thread* worker = SDL_CreateThread(&GlApp::workerMain, this);
    if (!worker) {
        m_workerIdling = false;
        std::cerr << "Unable to create thread: " << SDL_GetError() << std::endl;
        return false;
    }
    SDL_GL_SwapBuffers();
    m_workerStop = -1;
    {
        const std::lock_guard<std::mutex> lock(m_swapMutex);
        m_swapEnded = true;
    }
    m_swapEndedWake.notify_all();
    SDL_WaitThread(worker, nullptr);
    m_workerIdling = false;
    const std::lock_guard<std::mutex> lock(m_swapMutex);
    m_swapEnded = false;
    return true;
}

void GlApp::idleSleep(uint32_t millis) {
    std::unique_lock<std::mutex> lock(m_swapMutex);
    m_swapEndedWake.wait_for(lock, std::chrono::milliseconds(millis),
                             [this] { return m_swapEnded; });
}

bool GlApp::ownsAppState() const {
    if (m_loopThread == std::thread::id()) return true;
    const bool onLoopThread = std::this_thread::get_id() == m_loopThread;
    return onLoopThread != m_workerIdling.load();
}

int GlApp::workerMain(void* app) {
    GlApp* self = static_cast<GlApp*>(app);
    while (self->m_workerStop != -1) self->onIdle();
    return 0;
}

bool GlApp::dispatchEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            onKey(event.key.keysym.sym, event.key.keysym.unicode,
                  modifierBits(event.key.keysym.mod), event.key.state == SDL_PRESSED);
            break;
        case SDL_MOUSEMOTION:
            // With input grabbed SDL first reports its warp to the window centre as a motion
            // of half the window: passed on, it would spin the view on the first frame.
            if (m_skipWarp) {
                m_skipWarp = false;
                break;
            }
            onMouseMotion(event.motion.x, event.motion.y, event.motion.xrel, event.motion.yrel);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            onKey(buttonCode(event.button.button), 0, modifierBits(SDL_GetModState()),
                  event.button.state == SDL_PRESSED);
            break;
        case SDL_ACTIVEEVENT:
            readAppState();
            break;
        case SDL_QUIT:
            return false;
        default:
            break;
        }
        if (m_quit) return false;
    }
    return true;
}

void GlApp::setPointerFree(bool free) {
    if (!m_grab || free == m_pointerFree) return;
    m_pointerFree = free;
    SDL_ShowCursor(free ? SDL_ENABLE : SDL_DISABLE);
    SDL_WM_GrabInput(free ? SDL_GRAB_OFF : SDL_GRAB_ON);
    m_skipWarp = !free;  // grabbing again warps the pointer to the centre
}

// SDL tells minimising and focus changes as active events; its own record of them is the
// state after every event read so far.
void GlApp::readAppState() {
    const Uint8 state = SDL_GetAppState();
    m_shown = (state & SDL_APPACTIVE) != 0;
    m_focused = (state & SDL_APPINPUTFOCUS) != 0;
}

void GlApp::onKey(int key, int, int, bool pressed) {
    if (Key(key) == Key::kEscape && pressed) std::exit(0);
}

void GlApp::onMouseMotion(int, int, int, int) {}

void GlApp::onFrame(uint32_t) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
}

void GlApp::onIdle() { idleSleep(1); }

uint32_t GlApp::sampleFps() {
    if (m_statMillis >= 1000) {
        m_fps = m_statFrames * 1000 / m_statMillis;
        m_statMillis = 0;
        m_statFrames = 0;
    }
    return m_fps;
}

}  // namespace va
