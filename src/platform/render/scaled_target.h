#pragma once

namespace fw {

/// The world drawn at fewer pixels than the window and filtered up to it, for a large window on
/// a software rasterizer. Needs a current GL context from the first begin() to shutdown().
class ScaledTarget {
  public:
    /// Binds a colour and depth target of that size to draw into (made again when it changes).
    void begin(int width, int height);
    /// Copies the target, filtered, over the window's framebuffer of that size and binds it.
    void end(int windowWidth, int windowHeight) const;
    void shutdown();

  private:
    unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace fw
