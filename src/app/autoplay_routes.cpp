// The built-in driver's routes: what a player does in each level, as data.
#include "app/autoplay.h"

namespace fw::app {

namespace {

using K = Leg::Kind;

Leg drive(std::vector<Waypoint> points, float speed = 5.f, Rig rig = Rig::Vehicle) {
    Leg l;
    l.kind = K::Drive;
    l.rig = rig;
    l.points = std::move(points);
    l.speed = speed;
    return l;
}

Leg waitActive(std::string path) {
    Leg l;
    l.kind = K::WaitActive;
    l.path = std::move(path);
    return l;
}

Leg press(std::string path) {
    Leg l;
    l.kind = K::Press;
    l.path = std::move(path);
    return l;
}

Leg wait(double seconds) {
    Leg l;
    l.kind = K::Wait;
    l.seconds = seconds;
    return l;
}

// Four columns of five patches, taken -5, 15, -15, 5 (offsets from the work zone's centre), so
// that no turn at a headland is tighter than 20 m across.
std::vector<Waypoint> fieldPasses(const std::string& zone) {
    auto at = [&](float x, float z) { return Waypoint{zone, Vec3(x, 0, z)}; };
    return {at(-5, -20),  at(-5, 18),  at(5, 26),  at(15, 18), at(15, -18), at(0, -27),
            at(-15, -18), at(-15, 18), at(-5, 26), at(5, 18),  at(5, -20)};
}

// Three columns of five patches, walked over their centres.
std::vector<Waypoint> sprayPasses(const std::string& field) {
    std::vector<Waypoint> out;
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 5; ++row) {
            const int r = col % 2 ? 4 - row : row;
            out.push_back({field, Vec3(-8 + 8 * col, 0, -12 + 6 * r)});
        }
    return out;
}

// Up to a solid station in front of the start, then round it to the level's finish.
// `done` is what the station's job shows when it is over.
std::vector<Leg> stationThenFinish(const std::string& level, const std::string& finish,
                                   const std::string& done = {}) {
    const std::string station = "Levels/" + level + "/Station";
    return {drive({{station, Vec3(0, 0, -4)}, {station}}, 5.f),
            waitActive("Levels/" + level + "/" + (done.empty() ? finish : done)),
            drive({{station, Vec3(6, 0, -1)},
                   {station, Vec3(6, 0, 8)},
                   {"Levels/" + level + "/" + finish}})};
}

std::vector<std::vector<Leg>> makeRoutes() {
    std::vector<std::vector<Leg>> r(11);
    // Ride through the gates (the bike stops itself for the middle scene) and get off; walk
    // to the showroom counter, take the presented tractor, and drive it to the finish.
    const std::string l1 = "Levels/Level1/";
    r[1] = {drive({{l1 + "AimTZone"}, {l1 + "BikeToTCP", Vec3(3, 0, 0)}}, 6.f, Rig::Bike),
            drive({{l1 + "ShowroomFront/ShowGate", Vec3(0, 0, 3)},
                   {l1 + "ShowroomFront/VehicleSelectionPanel", Vec3(0, 0, -2)}},
                  3.f, Rig::Walker),
            press("ShowroomCanvas/VehicleShowPanel/Drive"),
            drive({{l1 + "ShowroomFront/ShowGate", Vec3(0, 0, 3)}, {l1 + "DriveTrackTor"}}, 3.f,
                  Rig::Walker),
            drive({{l1 + "Finish"}})};
    // In the field the work zone's drag holds the tractor near 1.5 m/s whatever is asked.
    r[2] = {drive(fieldPasses("Levels/Level2/WorkField/effecton"), 8.f)};
    r[3] = {drive(fieldPasses("Levels/Level3/WorkField/effecton"), 8.f),
            waitActive("Levels/Level3/L4Finish"), drive({{"Levels/Level3/L4Finish"}})};
    // Hitch the trolley, drop the goods past the store, then on foot: the spray machine (it
    // takes 2 s to put the player on the field), the fifteen patches and the finish.
    const std::string l4 = "Levels/Level4/";
    r[4] = {drive({{l4 + "Station", Vec3(-25, 0, 0)}, {l4 + "Station"}}),
            waitActive(l4 + "L3arrows2"),
            drive({{l4 + "Station", Vec3(3, 0, -6)}, {l4 + "DropStoreThings"}}),
            drive({{l4 + "pickSprayMachine", Vec3(3, 0, 0)}}, 3.f, Rig::Walker),
            wait(3),
            drive(sprayPasses(l4 + "SprayField"), 3.f, Rig::Walker),
            waitActive(l4 + "Finishpoint"),
            drive({{l4 + "Finishpoint"}}, 3.f, Rig::Walker)};
    r[5] = stationThenFinish("Level5", "L5Finish");
    r[6] = stationThenFinish("Level6", "L6finish");
    // The harvester takes over beside the station, facing its finish.
    r[7] = {drive({{"Levels/Level7/Station", Vec3(0, 0, -4)}, {"Levels/Level7/Station"}}, 5.f),
            waitActive("Levels/Level7/L7finish"), drive({{"Levels/Level7/L7finish"}})};
    r[8] = {drive(fieldPasses("Levels/Level8/WorkField/effecton"), 8.f)};
    // Wait in the unloading zone until the grain is in (9 s), then out to the finish.
    r[9] = {drive({{"Levels/Level9/Unload", Vec3(0, 0, -8)}, {"Levels/Level9/Unload"}}),
            waitActive("Levels/Level9/L9finish"),
            drive({{"Levels/Level9/Unload", Vec3(-8, 0, -4)}, {"Levels/Level9/L9finish"}})};
    r[10] = stationThenFinish("Level10", "Finish", "sheeps");
    return r;
}

}  // namespace

const std::vector<Leg>& routeOf(int level) {
    static const std::vector<std::vector<Leg>> routes = makeRoutes();
    static const std::vector<Leg> none;
    return level >= 1 && level <= 10 ? routes[size_t(level)] : none;
}

}  // namespace fw::app
