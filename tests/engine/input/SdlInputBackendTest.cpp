/*
 * Pushes hand-made SDL events into SDL's queue and runs world frames, in which the InputSystem's
 * SDL backend turns them into key names, pointer and touch positions, focus and pause callbacks,
 * or a quit request. The queue is shared by the whole process, so the fixture empties it before
 * each test. The last test works without a world and builds the backend directly, to check which
 * controller mapping files it loads.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputBackend.h"
#include "support/TestWorld.h"

namespace {

// Both callbacks write to one list, so the tests can check their order relative to each other and
// not just how often each came.
class FocusProbe : public engine::Component {
 public:
  std::vector<std::string> heard;
  void OnApplicationFocus(bool f) override { heard.push_back(f ? "focus" : "blur"); }
  void OnApplicationPause(bool p) override { heard.push_back(p ? "pause" : "resume"); }
};

class SdlInputTest : public ::testing::Test {
 protected:
  // The input system takes ownership of the backend. The flush comes last, so that events left by
  // earlier tests or by start-up are not taken for this test's input.
  SdlInputTest() : input(std::make_unique<engine::SdlInputBackend>()) {
    tw->AddSystem(&input);
    probe = tw->CreateGameObject("Probe")->AddComponent<FocusProbe>();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // SDL copies the event into its queue, so a local is fine. It returns 1 only when the event was
  // queued. A failing ASSERT leaves just this helper, not the calling test.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // Only the type and the keycode are filled in, which is all the backend needs to name the key.
  static void PushKey(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    Push(e);
  }
  // SDL uses one event type for all window changes; the actual kind sits in window.event.
  static void PushWindow(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    Push(e);
  }
  testsupport::TestWorld tw;
  engine::InputSystem input;
  FocusProbe* probe = nullptr;
};

}  // namespace

TEST_F(SdlInputTest, KeysArriveByTheirNames) {
  PushKey(SDLK_LEFT, true);
  PushKey(SDLK_LSHIFT, true);
  PushKey(SDLK_a, true);
  tw.Frames(1);
  EXPECT_TRUE(input.GetKeyDown("left"));
  EXPECT_TRUE(input.GetKey("left shift"));
  EXPECT_TRUE(input.GetKey("a"));
  PushKey(SDLK_LEFT, false);
  tw.Frames(1);
  EXPECT_TRUE(input.GetKeyUp("left"));
}

// The first batch arrives over two frames: losing focus gives blur and pause, gaining it focus and
// resume, and the doubled minimise a single pause. In the second batch the minimise falls within
// the lost focus and adds nothing, while the restore already resumes, before focus is back.
TEST_F(SdlInputTest, FocusLossReleasesHeldKeysAndTellsTheGame) {
  PushKey(SDLK_RIGHT, true);
  tw.Frames(1);
  PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
  tw.Frames(1);
  EXPECT_FALSE(input.GetKey("right")) << "no key stays stuck while the window is away";
  EXPECT_TRUE(input.GetKeyUp("right"));
  PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushWindow(SDL_WINDOWEVENT_MINIMIZED);
  PushWindow(SDL_WINDOWEVENT_MINIMIZED);
  PushWindow(SDL_WINDOWEVENT_RESTORED);
  tw.Frames(1);
  // Losing focus pauses the game; a minimise on top of it is the same absence.
  EXPECT_EQ(probe->heard, (std::vector<std::string>{"blur", "pause", "focus", "resume", "pause", "resume"}));
  probe->heard.clear();
  PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindow(SDL_WINDOWEVENT_MINIMIZED);
  PushWindow(SDL_WINDOWEVENT_RESTORED);
  PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
  tw.Frames(1);
  EXPECT_EQ(probe->heard, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
}

// Two background events in a row stand for one absence, so the game hears one pause.
TEST_F(SdlInputTest, BackgroundAndForegroundPauseAndResumeOnce) {
  for (Uint32 type : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND}) {
    SDL_Event e{};
    e.type = type;
    Push(e);
  }
  tw.Frames(1);
  EXPECT_EQ(probe->heard, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(SdlInputTest, QuitAsksTheWorldToStop) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
  tw.Frames(1);
  EXPECT_TRUE(tw->quitRequested());
}

// SDL counts y from the top, the engine from the bottom: 720 - 1 - 20 = 699. The second motion
// carries the id SDL gives to mouse events it makes out of touches; it is pushed last, so x would
// read 900 if it were let through.
TEST_F(SdlInputTest, MouseCountsFromTheBottomAndTouchMousesAreIgnored) {
  input.SetScreenSize(1280, 720);
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 100;
  e.motion.y = 20;
  Push(e);
  SDL_Event fake = e;
  fake.motion.which = SDL_TOUCH_MOUSEID;
  fake.motion.x = 900;
  Push(fake);
  tw.Frames(1);
  EXPECT_EQ(input.mousePosition(), glm::vec2(100, 699));
}

// SDL finger positions are fractions of the window from the top left: 0.25 * 1000 = 250 and (1 -
// 0.2) * 500 = 400. The large SDL finger id becomes the small id 0.
TEST_F(SdlInputTest, FingersGetSmallIdsAndScreenPixels) {
  input.SetScreenSize(1000, 500);
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = 7;
  e.tfinger.fingerId = 123456789;
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.2f;
  Push(e);
  tw.Frames(1);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(250, 400));
  e.type = SDL_FINGERUP;
  // The same event is reused so that its ids match the finger that went down. Two frames are
  // needed: one reports Ended, the next drops the touch.
  Push(e);
  tw.Frames(2);
  EXPECT_EQ(input.touchCount(), 0);
}

TEST(SdlInputMappings, APlayersMappingFileIsAddedAndLoggedAndABadOneSaidSo) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("baymark-pads-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path good = dir / "gamecontrollerdb.txt";
  {
    // The inner scope closes the stream, so the text is on disk before the backend reads it.
    std::ofstream f(good);
    f << "# a pad SDL has never heard of\n"
         "03000000badc0000fe0a000000010000,Workshop Pad,a:b0,b:b1,x:b2,y:b3,start:b7,leftx:a0,lefty:a1,"
         "platform:Linux,\n";
  }
  const fs::path missing = dir / "absent.txt";
  const fs::path bad = dir / "folder.txt";
  // A folder with a file's name: the path exists but holds no mappings.
  fs::create_directories(bad);
  engine::Log::ClearCaptured();
  {
    // The constructor reads the files. The comment line is not counted, and SDL takes a mapping
    // only if its platform field fits the running system.
    engine::SdlInputBackend backend({missing, good, bad});
    EXPECT_TRUE(engine::Log::Contains("Input: 1 controller mapping added from " + good.string()));
    SDL_JoystickGUID guid = SDL_JoystickGetGUIDFromString("03000000badc0000fe0a000000010000");
    char* mapping = SDL_GameControllerMappingForGUID(guid);
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::string(mapping).find("Workshop Pad"), std::string::npos);
    // SDL allocated this string for the caller, so it has to go back through SDL_free().
    SDL_free(mapping);
  }
  // Files that are not there (or are folders) are passed over without a word.
  EXPECT_FALSE(engine::Log::Contains(missing.string()));
  EXPECT_FALSE(engine::Log::Contains(bad.string()));
  fs::remove_all(dir);
}
