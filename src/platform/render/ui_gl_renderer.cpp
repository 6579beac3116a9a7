/*
 * Draws ImGui's draw lists with one shader program, one vertex array and two buffers refilled for
 * each list. init() builds these and uploads the font atlas, whose GL texture name travels through
 * ImGui as a texture id and comes back in the draw commands. render() calls setUp(), uploads a
 * list and draws its commands under their clip rectangles; it does nothing until init() has
 * succeeded.
 */
#include "platform/render/ui_gl_renderer.h"

#include "gl_api.h"

#include <imgui.h>

#include <cstdint>

#include "platform/render/gl_shaders.h"

namespace fw {

namespace {

const char* const kUiVs = R"(
uniform mat4 uProjection;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* const kUiFs = R"(
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTex, vUv);
}
)";

const void* at(size_t offset) {
    return reinterpret_cast<const void*>(offset);
}

// Vertices from `first` on: how large lists are drawn with 16-bit indices where ES 3.0 has no
// base vertex.
void pointAt(size_t first) {
    const GLsizei stride = sizeof(ImDrawVert);
    // The attributes read from the buffer bound to GL_ARRAY_BUFFER at the call, so vbo_ must be
    // bound, and vao_ to keep them. With 20-byte vertices, first = 70000 starts at byte 1400000,
    // and index 5 reads vertex 70005.
    const size_t base = first * sizeof(ImDrawVert);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(base + offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(base + offsetof(ImDrawVert, uv)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          at(base + offsetof(ImDrawVert, col)));
}

}  // namespace

// Frees no GL objects: shutdown() has to run first, while the context is still current.
UiGlRenderer::~UiGlRenderer() = default;

bool UiGlRenderer::init(std::string& error) {
    program_ = gl::program(kUiVs, kUiFs, error);
    if (!program_) return false;
    projection_ = glGetUniformLocation(program_, "uProjection");
    texture_ = glGetUniformLocation(program_, "uTex");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array remembers this binding, so setUp() need not repeat it; the GL_ARRAY_BUFFER
    // binding is not part of it and is made again there.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    pointAt(0);
    glBindVertexArray(0);

    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    glGenTextures(1, &font_);
    glBindTexture(GL_TEXTURE_2D, font_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(intptr_t(font_)));
    io.BackendRendererName = "fieldwork";
    // Lets ImGui put more than 65536 vertices in one list by giving commands a VtxOffset, which
    // render() must then honour.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    return true;
}

void UiGlRenderer::shutdown() {
    if (font_) {
        glDeleteTextures(1, &font_);
        ImGui::GetIO().Fonts->SetTexID(nullptr);
    }
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
    font_ = vbo_ = ibo_ = vao_ = program_ = 0;
}

// The scene renderer leaves depth writes on, blending off and the default framebuffer bound.
void UiGlRenderer::setUp(int width, int height) {
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that coverage adds up: half-clear over opaque gives 0.5 + 1 *
    // 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(program_);
    // Pixels with y down to clip space.
    const float w = float(width), h = float(height);
    // Column by column: at 800 by 600, pixel (400, 150) becomes x = 400 * 2/800 - 1 = 0 and y = 1
    // - 150 * 2/600 = 0.5.
    const float projection[16] = {2 / w, 0, 0, 0, 0, -2 / h, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1};
    glUniformMatrix4fv(projection_, 1, GL_FALSE, projection);
    glUniform1i(texture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
}

void UiGlRenderer::render(const ImDrawData& data, int width, int height) {
    if (width <= 0 || height <= 0 || !program_) return;
    setUp(width, height);
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        if (list.VtxBuffer.Size == 0 || list.IdxBuffer.Size == 0) continue;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.VtxBuffer.Size * sizeof(ImDrawVert)),
                     list.VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.IdxBuffer.Size * sizeof(ImDrawIdx)),
                     list.IdxBuffer.Data, GL_STREAM_DRAW);
        unsigned first = 0;
        pointAt(first);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) {
                // The reset marker is a special value, not a function to call. Either way the
                // state is set up again, since a callback may have changed it.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState)
                    cmd.UserCallback(&list, &cmd);
                setUp(width, height);
                pointAt(first);
                continue;
            }
            if (cmd.VtxOffset != first) pointAt(first = cmd.VtxOffset);
            const ImVec4 c = cmd.ClipRect;
            // A negative size would be a GL error and leave the previous command's scissor in
            // force.
            if (c.z <= c.x || c.w <= c.y || cmd.ElemCount == 0) continue;
            // GL counts the scissor from the bottom: in a height of 600, a clip from y = 100 to
            // 250 starts at 350 and is 150 high.
            glScissor(GLint(c.x), GLint(float(height) - c.w), GLsizei(c.z - c.x),
                      GLsizei(c.w - c.y));
            glBindTexture(GL_TEXTURE_2D, GLuint(intptr_t(cmd.GetTexID())));
            glDrawElements(GL_TRIANGLES, GLsizei(cmd.ElemCount),
                           sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           at(cmd.IdxOffset * sizeof(ImDrawIdx)));
        }
    }
    // What the scene renderer takes for granted at its start.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace fw
