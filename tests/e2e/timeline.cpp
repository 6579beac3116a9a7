/*
 * Wraps a headless seat and records what a session shows while that seat plays it. Each frame()
 * lets the inner seat run first, then samples the watched objects, progress bars, goal lines and
 * cameras, stamping findings with the engine's frame count. The samplers compare against the
 * previous frame and store mainly changes, which the query methods search afterwards, answering -1
 * where no frame matches. Bars and goal lines are cached as raw pointers for one scene, so those
 * caches are rebuilt when the scene pointer changes.
 */
#include "timeline.h"

#include <algorithm>
#include <optional>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/goal_line.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_layout.h"
#include "support/solids.h"
#include "support/ui_view.h"

namespace fw::test {
namespace {

// An element a player reads in a box of its own: a text, or an image that is not a
// screen-wide backdrop (panels are judged by UiView).
bool marks(const GameObject& o) {
    if (const Text* t = o.getComponent<Text>(); t && t->isLive() && !t->text.empty()) return true;
    const Image* i = o.getComponent<Image>();
    const UiRect* r = o.getComponent<UiRect>();
    return i && i->isLive() && i->color.w > 0.05f && r && !r->stretch;
}

}  // namespace

Timeline::Timeline(Engine& engine, std::vector<std::string> watched)
    : engine_(engine), seat_(app::headlessSeat(engine)), watched_(std::move(watched)) {}

// A job's bar may be hidden in the frame it fills, so every bar is read, shown or not.
void Timeline::readBars() {
    const Scene* scene = engine_.scene();
    if (!scene) return;
    // The pointers in bars_ belong to the scene they came from, so a new scene needs a new list
    // before any bar is read. barChanges_ is kept, so changes from earlier scenes stay on record.
    if (scene != barsOf_) {
        barsOf_ = scene;
        bars_.clear();
        barWas_.clear();
        for (const auto& o : scene->objects())
            if (const Image* i = o->name() == "Fillbar" ? o->getComponent<Image>() : nullptr)
                bars_.push_back(i);
    }
    for (const Image* bar : bars_) {
        // emplace leaves an existing entry alone, so a bar's first reading only sets the baseline.
        // Readings of 0, 0 and 0.5 record one change, 0.5.
        auto [it, fresh] = barWas_.emplace(bar, bar->fillAmount());
        if (!fresh && bar->fillAmount() != it->second)
            barChanges_[bar].emplace_back(long(engine_.time().frameCount()), bar->fillAmount());
        it->second = bar->fillAmount();
    }
}

const std::vector<std::pair<long, float>>& Timeline::bar() const {
    // Static, because a reference to it is returned when no bar has changed yet.
    static const std::vector<std::pair<long, float>> none;
    const std::vector<std::pair<long, float>>* most = &none;
    for (const auto& [image, changes] : barChanges_)
        if (changes.size() > most->size()) most = &changes;
    return *most;
}

bool Timeline::frame() {
    const bool going = seat_->frame();
    const long f = long(engine_.time().frameCount());
    for (const std::string& path : watched_) {
        const GameObject* o = engine_.scene() ? engine_.scene()->find(path) : nullptr;
        // A path the scene lacks counts as off, so loading a scene without a watched object
        // records that it went off.
        const bool now = o && o->activeInHierarchy();
        // The state starts as off: an object already active at the first sample is recorded as
        // coming on there, and an inactive one records nothing.
        auto [it, fresh] = was_.emplace(path, false);
        if (now != it->second) changes_[path].push_back({f, now});
        it->second = now;
    }
    readBars();
    readGoalLines();
    readCamera();
    return going;
}

void Timeline::readCamera() {
    const Scene* scene = engine_.scene();
    if (!scene || cameraInSolid_.size() >= 10) return;
    // The driving, riding and walking cameras, each while it is up.
    for (const char* path : {"VehicleCamera", "bikeCamere", "TpcCanvas/TpcCamera"}) {
        const GameObject* cam = scene->find(path);
        if (!cam || !cam->activeInHierarchy()) continue;
        const std::string solid = solidAt(*scene, cam->position());
        if (!solid.empty())
            cameraInSolid_.push_back(std::to_string(engine_.time().frameCount()) + ": " + path +
                                     " in " + solid);
    }
}

void Timeline::readGoalLines() {
    const Scene* scene = engine_.scene();
    if (!scene) return;
    if (scene != linesOf_) {
        linesOf_ = scene;
        lines_.clear();
        // With the old texts forgotten, a line that reads the same in the new scene is recorded
        // again.
        saying_.clear();
        for (const auto& o : scene->objects())
            if (const auto* g = o->getComponent<GoalLine>()) lines_.push_back(g);
    }
    // What the player reads: the lines that have a goal and are drawn.
    std::vector<const GoalLine*> read;
    // Built at most once per call, and only when a live line has text. A non-empty `read`
    // therefore means the view exists, which the dereference below relies on.
    std::optional<UiView> view;
    for (const GoalLine* g : lines_) {
        if (!g->isLive() || g->current().empty()) continue;
        if (!view) view.emplace(*scene);
        if (view->drawn(g->object())) read.push_back(g);
    }
    const long f = long(engine_.time().frameCount());
    noteSaid(read, f);
    if (f % 10 == 0)
        for (const GoalLine* g : read) noteClashes(g->object(), *view, f);
}

void Timeline::noteSaid(const std::vector<const GoalLine*>& read, long f) {
    // Goes through all lines, not just those being read, so a hidden line falls back to empty
    // text. If it then returns with the same words, that counts as said again.
    for (const GoalLine* g : lines_) {
        const bool reading = std::find(read.begin(), read.end(), g) != read.end();
        const std::string now = reading ? g->current() : std::string();
        std::string& was = saying_[&g->object()];
        if (now != was && !now.empty()) said_.push_back({f, now});
        was = now;
    }
}

void Timeline::noteClashes(const GameObject& line, const UiView& view, long f) {
    const UiLayout layout{int(UiLayout::kReferenceWidth), int(UiLayout::kReferenceHeight)};
    const ScreenRect at = layout.rectOf(line);
    for (const auto& o : engine_.scene()->objects()) {
        // Ancestors and descendants of the line may share its area without being a clash.
        if (!o->activeInHierarchy() || o->isWithin(line) || line.isWithin(*o)) continue;
        if (!marks(*o) || !at.overlaps(layout.rectOf(*o)) || !view.drawn(*o)) continue;
        const std::string pair = line.path() + " / " + o->path();
        // Entries begin with the frame number, so only the part after it is compared. A pair met
        // at frames 20 and 30 keeps just the entry for 20.
        auto seen = [&](const std::string& c) { return c.ends_with(": " + pair); };
        if (std::none_of(clashes_.begin(), clashes_.end(), seen))
            clashes_.push_back(std::to_string(f) + ": " + pair);
    }
}

long Timeline::goalSaid(const std::string& text, long from) const {
    for (const Said& s : said_)
        if (s.frame >= from && s.text == text) return s.frame;
    return -1;
}

void Timeline::touch(long finger, Vec2 at, bool down) {
    if (!down) taps_.push_back(long(engine_.time().frameCount()));
    seat_->touch(finger, at, down);
}

long Timeline::nth(const std::string& path, bool on, size_t n) const {
    auto it = changes_.find(path);
    if (it == changes_.end()) return -1;
    // n drops only on changes in the wanted direction, because && stops before it otherwise. For
    // on, off, on, asking for n = 1 of the "on" changes gives the third entry.
    for (const Change& c : it->second)
        if (c.on == on && n-- == 0) return c.frame;
    return -1;
}

long Timeline::on(const std::string& path, size_t n) const {
    return nth(path, true, n);
}

long Timeline::off(const std::string& path, size_t n) const {
    return nth(path, false, n);
}

bool Timeline::cameOnAt(const std::string& path, long frame) const {
    for (size_t n = 0; on(path, n) >= 0; ++n)
        if (on(path, n) == frame) return true;
    return false;
}

bool Timeline::wentOffAt(const std::string& path, long frame) const {
    for (size_t n = 0; off(path, n) >= 0; ++n)
        if (off(path, n) == frame) return true;
    return false;
}

// The last change at or before `frame` decides. With on at 5 and off at 9, frame 4 gives false, 8
// gives true and 9 gives false.
bool Timeline::liveAfter(const std::string& path, long frame) const {
    bool live = false;
    auto it = changes_.find(path);
    if (it != changes_.end())
        for (const Change& c : it->second)
            if (c.frame <= frame) live = c.on;
    return live;
}

size_t Timeline::timesOn(const std::string& path) const {
    size_t n = 0;
    while (on(path, n) >= 0) ++n;
    return n;
}

std::string Timeline::story() const {
    std::vector<std::pair<long, std::string>> lines;
    for (const auto& [path, list] : changes_)
        for (const Change& c : list) lines.emplace_back(c.frame, (c.on ? " on  " : " off ") + path);
    for (long t : taps_) lines.emplace_back(t, " tap");
    for (const auto& [f, amount] : bar()) lines.emplace_back(f, " bar " + std::to_string(amount));
    // A stable sort keeps entries of the same frame in the order added above: object changes, then
    // taps, then the bar.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& [f, what] : lines) out += std::to_string(f) + what + "\n";
    return out;
}

}  // namespace fw::test
