#include "platform/vehicle/drive_command.h"

#include <algorithm>
#include <cmath>

namespace fw {

float SteerRamp::update(float held, float inTime, float outTime, double dt) {
    float target = std::clamp(held, -1.f, 1.f);
    // The other way: back through the centre first, at the return rate.
    if (target * value_ < 0) target = 0;
    const bool outwards = std::abs(target) > std::abs(value_);
    const float time = outwards ? inTime : outTime;
    const float step = time > 0 ? float(dt) / time : 2.f;
    value_ += std::clamp(target - value_, -step, step);
    return value_;
}

}  // namespace fw
