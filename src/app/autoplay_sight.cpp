#include "app/autoplay_sight.h"

#include <algorithm>
#include <cmath>

namespace fw::app {

std::vector<Vec3> passesOver(const WorldBox& field, float lane, float minTurn, float shift,
                             bool alongShort) {
    std::vector<Vec3> out;
    if (field.empty || lane <= 0) return out;
    const Vec3 size = field.max - field.min;
    const bool alongZ = (size.z >= size.x) != alongShort;
    const float across = alongZ ? size.x : size.z;
    // Rounding down keeps strips at least `lane` wide: 38 m at lane 10 gives 3 strips of about
    // 12.7 m. A field narrower than one lane still gets one.
    const int lanes = std::max(1, int(std::floor(across / lane)));
    // Lanes in the middle of equal strips; a round shifted by half a strip runs between them.
    const float strip = across / float(lanes);
    // fmod keeps the first lane within the first strip: with 10 m strips, shift 0 puts it at 5 m,
    // 0.25 at 7.5 m and 0.5 at 0.
    const float first = strip * std::fmod(0.5f + std::abs(shift), 1.f);
    // Every k-th lane, a step of k lanes being a turn wide enough; the last group first, so
    // that going on to the next group is a long way across too.
    const int k = std::clamp(int(std::ceil(minTurn / strip)), 1, std::max(1, lanes - 1));
    // With 4 strips of 10 m and minTurn 20, k is 2 and the order is 1, 3, 0, 2: lanes at 15, 35, 5
    // and 25 m, with turns of 20, 30 and 20 m.
    std::vector<int> order;
    for (int start = k - 1; start >= 0; --start)
        for (int i = start; i < lanes; i += k) order.push_back(i);
    bool up = true;
    for (int i : order) {
        const float offset = (alongZ ? field.min.x : field.min.z) + first + strip * float(i);
        const float a = alongZ ? field.min.z : field.min.x;
        const float b = alongZ ? field.max.z : field.max.x;
        for (float along : up ? std::vector<float>{a, b} : std::vector<float>{b, a})
            out.push_back(alongZ ? Vec3(offset, 0.f, along) : Vec3(along, 0.f, offset));
        up = !up;
    }
    return out;
}

}  // namespace fw::app
