#pragma once

#include <string>

struct ImDrawData;

namespace fw {

/// Draws the UI's draw lists over the scene. Unlike the stock back end it saves and restores no
/// GL state: it sets what it needs and leaves the state the scene renderer sets up from
/// anyway, since every state query waits on the GPU in WebGL.
class UiGlRenderer {
  public:
    UiGlRenderer() = default;
    ~UiGlRenderer();
    UiGlRenderer(const UiGlRenderer&) = delete;
    UiGlRenderer& operator=(const UiGlRenderer&) = delete;

    /// Compiles the shader and uploads the font atlas of the current ImGui context.
    bool init(std::string& error);
    void shutdown();
    /// Draws in pixels of a `width` by `height` drawing, the draw lists' own coordinates.
    void render(const ImDrawData& data, int width, int height);

  private:
    void setUp(int width, int height);

    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, font_ = 0;
    int projection_ = -1, texture_ = -1;
};

}  // namespace fw
