// A shake lies over whatever places the camera: a follow that sets the position every frame
// still shows it, and once it fades the camera is exactly where the follow puts it.
#include <gtest/gtest.h>

#include "game/camera/CameraShake.h"
#include "support/TestWorld.h"

namespace {

// Places its object every late step, as a follow camera does.
class Follower : public engine::Component {
 public:
  glm::vec3 at{0.f};
  void LateUpdate() override { transform()->setPosition(at); }
};

TEST(CameraShake, ShowsOverAFollowAndEndsWhereTheFollowPutsIt) {
  testsupport::TestWorld tw{1.f / 60.f};
  auto* cam = tw->CreateGameObject("Camera");
  auto* follow = cam->AddComponent<Follower>();
  cam->AddComponent<game::CameraShake>();
  tw.Frames(1);
  game::CameraShake::ShakeAll(tw.world(), 0.3f, 0.5f);
  float largest = 0.f;
  for (int i = 0; i < 30; ++i) {
    follow->at = glm::vec3(0.f, 0.f, 0.1f * static_cast<float>(i));  // the car drives on
    tw.Frames(1);
    largest = std::max(largest, glm::distance(cam->transform()->position(), follow->at));
  }
  EXPECT_GT(largest, 0.05f) << "the shake shows";
  EXPECT_LE(largest, 0.3f * 1.8f) << "no wider than asked for";
  follow->at = {4.f, 5.f, 6.f};
  tw.Frames(2);
  EXPECT_EQ(cam->transform()->position(), follow->at);
}

}  // namespace
