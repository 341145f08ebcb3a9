#pragma once
namespace engine::detail {
struct BodyState {};
struct ColliderState {};
struct WheelState {};
struct JointState {};
}  // namespace engine::detail
