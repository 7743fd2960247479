// GL backend: programs, uploads of textures and geometry, render targets, instanced draws, UI.
//
// Colour handling: textures marked sRGB are stored as sRGB so that sampling returns linear
// values; shaders light in linear space and encode to sRGB themselves when drawing to the screen
// (u_EncodeSrgb = 1), since GL ES 3.0 has no switch for an sRGB default framebuffer. Render
// textures store what they are given: linear ones as is, sRGB ones through the hardware.
//
// Anti-aliasing: when multisampling is asked for (RenderQuality), the cameras that draw to the
// screen draw into a multisampled framebuffer of the screen's size instead, which is resolved
// into the window's framebuffer (a blit) before the UI, a screen read or the swap. This works the
// same on GL ES 3.0, desktop GL, offscreen drivers and WebGL 2, and the switch takes effect on
// the next frame without a new context. The UI is drawn after the resolve: its text and sprites
// are smooth already. Where the GPU refuses (incomplete target, failed resolve), the screen is
// drawn directly, with one log line.
//
// Winding: the world's front faces turn clockwise on screen (x right, y up, cameras looking
// along +z), so GL's front face is set to clockwise.
#include "engine/render/GlBackend.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

#include <epoxy/gl.h>

#include <atomic>
#include <cstring>
#include <set>
#include <unordered_map>

namespace Engine {

namespace {

// Identity of the live GL device; GPU objects of a dead device are never deleted through a
// later context and are recreated on use.
struct Device {
    // Copied into the `deviceId` of each GPU object made under this device; `Fresh` compares that
    // copy with the live backend's id to decide whether the object can still be used.
    uint64_t id;
};
// Counting starts at 1, so the 0 that every backend data struct holds until it is filled in never
// matches a live device.
std::atomic<uint64_t> g_nextDeviceId{1};

// The GL name behind a Texture. The weak pointer expires when the backend drops its Device, and
// from then on the destructor leaves GL alone: the name went with its context, and the same number
// could belong to something else in a newer one.
struct GlTexture final : Texture::BackendData {
    std::weak_ptr<Device> device;
    uint64_t deviceId = 0;
    GLuint name = 0;
    bool owned = true; // render target textures are created by their render texture
    ~GlTexture() override {
        if (owned && name && !device.expired()) glDeleteTextures(1, &name);
    }
};

// The framebuffer and attachments of one render texture. It owns `texture`, which the GlTexture
// handed to the colour texture merely borrows (`owned` is false there), so the name is deleted
// once. `depth` stays 0 when the target has no separate depth renderbuffer, as with the Depth
// format, where `texture` itself is the depth attachment.
struct GlTarget final : RenderTexture::BackendData {
    std::weak_ptr<Device> device;
    uint64_t deviceId = 0;
    GLuint fbo = 0, texture = 0, depth = 0;
    bool complete = false;
    ~GlTarget() override {
        if (device.expired()) return;
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (texture) glDeleteTextures(1, &texture);
        if (depth) glDeleteRenderbuffers(1, &depth);
    }
};

// One mesh's buffers plus a vertex array that remembers the whole attribute layout, the
// per-instance attributes included, so a draw has to bind nothing but `vao`.
struct GlGeometry final : MeshGeometry::BackendData {
    std::weak_ptr<Device> device;
    uint64_t deviceId = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    ~GlGeometry() override {
        if (device.expired()) return;
        if (vao) glDeleteVertexArrays(1, &vao);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (ibo) glDeleteBuffers(1, &ibo);
    }
};

// Uniforms whose value comes from the backend or the pass instead of a material. Build settles the
// kind once by name, so BindUniforms can switch on it for each draw without comparing these names
// again.
enum class Builtin { None, View, Proj, ViewProj, CameraPos, EncodeSrgb, TexIsSrgb, ScreenParams };

// One active uniform of a linked program. `unit` is the texture unit reserved for a sampler and
// stays -1 for other types.
struct UniformSlot {
    std::string name;
    GLenum type;
    GLint location;
    Builtin builtin = Builtin::None;
    int unit = -1;
};

struct GlProgram final : Shader::BackendData {
    std::weak_ptr<Device> device;
    uint64_t deviceId = 0;
    GLuint program = 0;
    // Remembers a compile or link failure, so that the broken shader is logged once per device
    // instead of being rebuilt for every batch that uses it.
    bool failed = false;
    std::vector<UniformSlot> uniforms;
    ~GlProgram() override {
        if (program && !device.expired()) glDeleteProgram(program);
    }
};

// A mat4 attribute takes four consecutive locations, one per column, so i_model fills 4 to 7 and
// the next free location is 8. Build binds the shader names to these numbers and Geometry sets up
// its pointers with them, so both sides must change together.
constexpr GLuint LOC_POSITION = 0, LOC_NORMAL = 1, LOC_UV = 2, LOC_COLOR = 3, LOC_MODEL = 4, LOC_ICOLOR = 8,
                 LOC_IUV = 9;
// Position 3 + normal 3 + uv 2 + colour 4 = 12 floats, interleaved in that order by Geometry.
constexpr int VERTEX_FLOATS = 12;

std::string ShaderLog(GLuint obj, bool program) {
    GLint len = 0;
    if (program)
        glGetProgramiv(obj, GL_INFO_LOG_LENGTH, &len);
    else
        glGetShaderiv(obj, GL_INFO_LOG_LENGTH, &len);
    // At least one byte is allocated even if GL reports no log at all; the loop below then strips
    // it and the result is an empty string.
    std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
    if (program)
        glGetProgramInfoLog(obj, len, nullptr, log.data());
    else
        glGetShaderInfoLog(obj, len, nullptr, log.data());
    // The length GL reports includes the terminating null, which would otherwise end up inside the
    // log line, as would the driver's trailing newlines.
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
        log.pop_back();
    return log;
}

// Decodes the sRGB curve per channel and leaves alpha alone, since alpha is stored linearly. For
// example, 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4, about 0.214, while 0.04 takes the straight
// part and becomes 0.04 / 12.92, about 0.0031.
Color SrgbToLinear(Color c) {
    auto f = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

class GlBackend final : public RenderBackend {
public:
    // The context has to be current before the first gl call, so MakeCurrent leads. The rest
    // creates the buffers that are shared by all draws; their contents are supplied per draw in
    // DrawPass and DrawUi.
    explicit GlBackend(std::shared_ptr<SdlWindow> window)
        : window_(std::move(window)), device_(std::make_shared<Device>(Device{g_nextDeviceId++})) {
        window_->MakeCurrent();
        glGenBuffers(1, &instanceVbo_);
        glGenVertexArrays(1, &uiVao_);
        glGenBuffers(1, &uiVbo_);
        glGenBuffers(1, &uiIbo_);
        // With this vertex array bound, the attribute pointers and the element buffer binding
        // below are recorded in it. DrawUi relies on that: it binds `uiVao_` and then fills the
        // index buffer without binding `uiIbo_` again.
        glBindVertexArray(uiVao_);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
        glEnableVertexAttribArray(LOC_POSITION);
        // Two floats per position: GL fills in z = 0 and w = 1 for the shader. The null offset
        // requires the position to be the first member of UiVertex.
        glVertexAttribPointer(LOC_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
        glEnableVertexAttribArray(LOC_UV);
        glVertexAttribPointer(LOC_UV, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<void*>(offsetof(UiVertex, uv)));
        glEnableVertexAttribArray(LOC_COLOR);
        glVertexAttribPointer(LOC_COLOR, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<void*>(offsetof(UiVertex, color)));
        glBindVertexArray(0);
        glFrontFace(GL_CW);
        Log::Info(Str("Renderer: ", window_->Description(), window_->IsGles() ? " (GL ES)" : " (GL core)"));
    }

    // The deletes act on whichever context is current, hence MakeCurrent first. `device_` is the
    // sole strong reference to the Device, so resetting it expires the weak pointers in textures,
    // targets, meshes and shaders that outlive this backend, and their destructors then make no GL
    // calls.
    ~GlBackend() override {
        window_->MakeCurrent();
        DropMultisample();
        glDeleteBuffers(1, &instanceVbo_);
        glDeleteVertexArrays(1, &uiVao_);
        glDeleteBuffers(1, &uiVbo_);
        glDeleteBuffers(1, &uiIbo_);
        // Everything else still alive is freed with the context.
        device_.reset();
    }

    const char* Name() const override { return window_->IsGles() ? "gles3" : "gl33"; }
    bool IsNull() const override { return false; }

    // Must run before the frame's passes. The size is taken from the window, not from the
    // arguments, and it has to be known before PrepareMultisample, which sizes its target by it.
    void BeginFrame(int, int) override {
        window_->DrawableSize(screenW_, screenH_);
        state_ = {};
        // Forces the first ApplyState of the frame to issue every GL call, so state changed
        // between frames cannot leave the cache out of step with GL.
        stateKnown_ = false;
        PrepareMultisample();
        msDrawn_ = false;
    }

    // The sample count actually in use, which can be lower than the one requested; 0 means the
    // cameras draw straight into the window.
    int ScreenSamples() const override { return msFbo_ ? msSamples_ : 0; }

    // Renders one camera: choose the framebuffer, set the colour encoding, clear, draw the batches
    // in the order given, then refresh the target's mipmaps. A batch whose shader does not build
    // is skipped and the others still draw.
    void DrawPass(const CameraPass& pass) override {
        bool srgbTarget = false;
        if (pass.target) {
            // Target creates the GL objects on first use and leaves framebuffer 0 bound when it
            // does, so the bind has to come after it.
            GlTarget* t = Target(*pass.target);
            if (!t || !t->complete) return;
            glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
            srgbTarget =
                pass.target->Desc().format == RenderTextureFormat::ARGB32 && pass.target->Desc().srgb;
            glViewport(0, 0, pass.target->Width(), pass.target->Height());
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
            // Tells Resolve that there is something to copy. When `msFbo_` is 0, the bind above
            // selected the window's own framebuffer and no resolve is needed.
            msDrawn_ = msFbo_ != 0;
            glViewport(0, 0, screenW_, screenH_);
        }
        // Desktop GL encodes to sRGB on write only while this switch is on; GL ES does so for any
        // sRGB attachment and has no such switch in its core API.
        if (!window_->IsGles()) {
            if (srgbTarget)
                glEnable(GL_FRAMEBUFFER_SRGB);
            else
                glDisable(GL_FRAMEBUFFER_SRGB);
        }
        encodeSrgb_ = pass.target ? 0.0f : 1.0f;
        // The scissor box would also cut glClear, leaving old pixels outside it.
        glDisable(GL_SCISSOR_TEST);
        GLbitfield clear = 0;
        if (pass.clearColor) {
            // A background colour is given in sRGB. On the screen no hardware encoding takes
            // place, so it is written as it is. A render target expects linear input: an sRGB one
            // encodes it back on write, and a linear one stores it next to the linear output of
            // the shaders.
            Color c = pass.target ? SrgbToLinear(pass.background) : pass.background;
            glClearColor(c.r, c.g, c.b, c.a);
            // glClear obeys the colour mask, so all channels are opened first.
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            clear |= GL_COLOR_BUFFER_BIT;
        }
        if (pass.clearDepth) {
            // glClear also obeys the depth mask. If the last draw of an earlier pass used a shader
            // without depth writes, the clear would do nothing. The cached state is updated along
            // with GL, so that ApplyState still notices when the next shader wants depth writes
            // off.
            glDepthMask(GL_TRUE);
            state_.zwrite = true;
            clear |= GL_DEPTH_BUFFER_BIT;
        }
        if (clear) glClear(clear);

        for (const DrawBatch& b : pass.batches) {
            // Program and Geometry may create GL objects here, and doing so changes the current
            // program and the bound vertex array. Both therefore run before this batch binds its
            // own.
            GlProgram* prog = Program(*b.shader);
            if (!prog) continue;
            GlGeometry* geo = Geometry(*b.geometry);
            if (!geo) continue;
            ApplyState(b.shader->State());
            glUseProgram(prog->program);
            BindUniforms(*prog, *b.shader, b.material, &pass, nullptr);
            glBindVertexArray(geo->vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            // The whole store is specified anew for each batch, so the driver can hand out new
            // memory while the GPU still reads the previous batch. The vertex arrays refer to the
            // buffer by name and need no update.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.count * sizeof(InstanceData)),
                         b.instances, GL_STREAM_DRAW);
            glDrawElementsInstanced(GL_TRIANGLES, geo->indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.count));
        }
        // An element buffer bound later would be recorded in whichever vertex array is still
        // bound, replacing the last mesh's indices.
        glBindVertexArray(0);
        if (pass.target) {
            const RenderTextureDesc& d = pass.target->Desc();
            // The draws changed level 0 only, so the smaller levels are rebuilt after the last
            // batch. This happens per pass: two cameras drawing into one texture rebuild them
            // twice.
            if (d.useMipMap && d.autoGenerateMips && d.format == RenderTextureFormat::ARGB32) {
                GlTarget* t = Target(*pass.target);
                glBindTexture(GL_TEXTURE_2D, t->texture);
                glGenerateMipmap(GL_TEXTURE_2D);
            }
        }
    }

    // Draws the UI commands in list order over the finished camera image, straight into the
    // window. The size arguments are ignored in favour of the size read in BeginFrame.
    void DrawUi(const std::vector<UiDraw>& draws, int, int) override {
        // The resolve must come first: it overwrites the window's colour, so any UI drawn before
        // it would be lost.
        Resolve();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, screenW_, screenH_);
        if (!window_->IsGles()) glDisable(GL_FRAMEBUFFER_SRGB);
        encodeSrgb_ = 1.0f;
        ShaderState ui;
        ui.blend = true;
        ui.zwrite = false;
        ui.ztest = DepthTest::Always;
        ui.cull = CullMode::Off;
        ApplyState(ui);
        glBindVertexArray(uiVao_);
        for (const UiDraw& d : draws) {
            GlProgram* prog = Program(*d.shader);
            if (!prog) return;
            const UiDrawCommand& c = *d.command;
            glUseProgram(prog->program);
            // A command without a texture samples white, so a shader that multiplies the texture
            // by the vertex colour shows the plain colour.
            const Texture* tex = c.texture ? c.texture.get() : Texture::White().get();
            // BindUniforms gets no camera pass for the UI and reads the view-projection from this
            // field, so it has to be set before the call.
            uiViewProj_ = d.viewProjection;
            BindUniforms(*prog, *d.shader, nullptr, nullptr, tex);
            if (c.clip) {
                glEnable(GL_SCISSOR_TEST);
                // GL counts the box from the bottom left in pixels and rejects a negative size
                // with an error that would leave the previous command's box in force. A clip
                // rectangle that came out negative is therefore clamped to 0 and hides the
                // command.
                glScissor(c.clipX, c.clipY, std::max(0, c.clipWidth), std::max(0, c.clipHeight));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            // The array buffer binding is not part of the vertex array, and camera draws leave
            // `instanceVbo_` bound, so it must be bound again before the upload.
            glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.vertices.size() * sizeof(UiVertex)),
                         c.vertices.data(), GL_STREAM_DRAW);
            // Indices past the vertices would read outside the buffer: such a command is skipped.
            bool ok = true;
            // With 4 vertices the valid indices are 0 to 3; a single 4 drops the whole command.
            // With no vertices, any index at all does.
            for (uint32_t i : c.indices)
                if (i >= c.vertices.size()) ok = false;
            if (!ok) {
                if (!badUiLogged_)
                    Log::Error("Renderer: a UI command has indices past its vertices; skipped");
                badUiLogged_ = true;
                continue;
            }
            // Goes into `uiIbo_` through the vertex array bound before the loop.
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(c.indices.size() * sizeof(uint32_t)), c.indices.data(),
                         GL_STREAM_DRAW);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indices.size()), GL_UNSIGNED_INT, nullptr);
        }
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
    }

    // Reads the window's picture as tightly packed RGBA, 4 bytes per pixel, bottom row first as GL
    // delivers it. `width` and `height` are overwritten even when the result is false. Called
    // before Present, because the back buffer's contents are undefined after a swap.
    bool ReadScreen(int& width, int& height, std::vector<uint8_t>& rgba) override {
        Resolve();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        window_->DrawableSize(width, height);
        if (width <= 0 || height <= 0) return false;
        rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return glGetError() == GL_NO_ERROR;
    }

    void Present() override {
        // Does the copy on frames without any UI; if DrawUi or ReadScreen has resolved already,
        // this returns at once.
        Resolve();
        window_->Swap();
    }

private:
    // --- Multisampled screen ---

    /// Makes the multisampled screen target match the request and the screen size.
    void PrepareMultisample() {
        // Runs every frame, and on most of them ends at one of the early returns. A request of 1
        // or less, or an empty window, drops the target and also forgets an earlier refusal, so
        // switching the setting off and on again gives it another try.
        int wanted = RequestedScreenSamples();
        if (wanted <= 1 || screenW_ <= 0 || screenH_ <= 0) {
            DropMultisample();
            refusedRequest_ = 0;
            return;
        }
        if (wanted == refusedRequest_) return; // this GPU said no to it already
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        // The request is a wish, not a demand: 8 on a GPU that offers at most 4 gives 4. The
        // original number is kept for Refuse, because that is what next frame's request is
        // compared with.
        const int samples = std::min(wanted, static_cast<int>(most));
        if (samples <= 1) {
            Refuse(wanted, Str("the GPU offers no multisampling (GL_MAX_SAMPLES ", most, ")"));
            return;
        }
        // Nothing changed, so the target is kept. A window resize or another sample count falls
        // through and rebuilds it.
        if (msFbo_ && samples == msSamples_ && screenW_ == msW_ && screenH_ == msH_) return;
        DropMultisample();
        glGenFramebuffers(1, &msFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
        glGenRenderbuffers(2, msBuffers_);
        glBindRenderbuffer(GL_RENDERBUFFER, msBuffers_[0]);
        // ScreenColourFormat is evaluated here while the new framebuffer is bound. It rebinds only
        // the read side, so the attachment calls below, which go to the draw side through
        // GL_FRAMEBUFFER, still reach `msFbo_`.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, ScreenColourFormat(), screenW_, screenH_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msBuffers_[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, msBuffers_[1]);
        // Depth needs the same sample count and size as colour, or the framebuffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, screenW_, screenH_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msBuffers_[1]);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            DropMultisample();
            Refuse(wanted, Str("a ", samples, "x target of ", screenW_, " x ", screenH_,
                               " is incomplete (status 0x", std::hex, status, ")"));
            return;
        }
        // Recorded only once the target is known to work. The size is also the rectangle that
        // Resolve copies.
        msSamples_ = samples;
        msW_ = screenW_;
        msH_ = screenH_;
        // Logged when the sample count changes, not for each rebuild while a window is being
        // resized.
        if (samples != loggedSamples_) Log::Info(Str("Renderer: screen anti-aliasing ", samples, "x MSAA"));
        loggedSamples_ = samples;
    }

    /// The resolve copies colour into the window's framebuffer, which GL ES wants of the same
    /// format: RGBA8 when the window has alpha, RGB8 when it has none.
    GLenum ScreenColourFormat() const {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // Starts at 8 so that a failed query, which leaves the variable untouched, counts as a
        // window with alpha.
        GLint alpha = 8;
        // The two APIs name the window's back buffer differently in this query; the wrong name is
        // an error.
        glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, window_->IsGles() ? GL_BACK : GL_BACK_LEFT,
                                              GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
        // Clears any error the query raised, so that it is not blamed on a later, unrelated call.
        while (glGetError() != GL_NO_ERROR) {
        }
        return alpha > 0 ? GL_RGBA8 : GL_RGB8;
    }

    // Stores the request, not the clamped count, so PrepareMultisample stops trying and the
    // warning is not repeated each frame. A different request is tried afresh: after 8 is refused,
    // 4 still gets its chance.
    void Refuse(int wanted, const std::string& why) {
        refusedRequest_ = wanted;
        Log::Warning(Str("Renderer: no screen anti-aliasing: ", why, "; drawing without it"));
    }

    // Can be called at any time, also with nothing allocated. With `msFbo_` at 0, DrawPass binds
    // the window's framebuffer and Resolve does nothing, so zeroing the names is what switches
    // back to direct drawing. `refusedRequest_` is left to the callers.
    void DropMultisample() {
        if (msFbo_) glDeleteFramebuffers(1, &msFbo_);
        if (msBuffers_[0]) glDeleteRenderbuffers(2, msBuffers_);
        msFbo_ = 0;
        msBuffers_[0] = msBuffers_[1] = 0;
        msSamples_ = 0;
        msDrawn_ = false;
    }

    /// Copies what the cameras drew into the window's framebuffer, once per frame.
    void Resolve() {
        if (!msFbo_ || !msDrawn_) return;
        // Cleared before the work, so that DrawUi, ReadScreen and Present can each call this and
        // only the first one copies. A later camera pass to the screen sets it again.
        msDrawn_ = false;
        // Empties the error queue, so the check after the blit reports the blit and not something
        // older.
        while (glGetError() != GL_NO_ERROR) {
        }
        // The scissor test cuts blits as well as draws.
        glDisable(GL_SCISSOR_TEST);
        // The shaders have already encoded these colours for the screen; a conversion during the
        // copy would alter them.
        if (!window_->IsGles()) glDisable(GL_FRAMEBUFFER_SRGB);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Source and destination rectangles are the same because a multisample resolve cannot
        // scale on GL ES. Only colour is copied: what follows on the window does not test depth.
        glBlitFramebuffer(0, 0, msW_, msH_, 0, 0, msW_, msH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
            // On failure the target is given up and the request remembered, so PrepareMultisample
            // does not build it again next frame.
            const int wanted = RequestedScreenSamples();
            DropMultisample();
            Refuse(wanted, Str("the resolve failed (GL error 0x", std::hex, error, ")"));
        }
    }

    // False for null as well as for data made under another device; in both cases the caller
    // builds new data.
    template <typename T> bool Fresh(const T* data) const { return data && data->deviceId == device_->id; }

    // Returns the compiled program, building it on first use under this device, or null if it
    // failed. The dynamic_cast yields null for an empty slot or for data of another type, and both
    // count as not built. The result, good or bad, is stored on the shader.
    GlProgram* Program(const Shader& shader) {
        auto* p = dynamic_cast<GlProgram*>(shader.backend.get());
        if (Fresh(p)) return p->failed ? nullptr : p;
        auto prog = std::make_unique<GlProgram>();
        prog->device = device_;
        prog->deviceId = device_->id;
        prog->failed = !Build(shader, *prog);
        p = prog.get();
        shader.backend = std::move(prog);
        return p->failed ? nullptr : p;
    }

    // Compiles the one source text twice, with VERTEX or FRAGMENT defined to select the stage,
    // links the two, and lists the active uniforms. False means the reason has been logged and the
    // GL objects made here are deleted or flagged for deletion.
    bool Build(const Shader& shader, GlProgram& prog) {
        std::string prelude = window_->IsGles() ? "#version 300 es\nprecision highp float;\nprecision highp "
                                                  "int;\nprecision highp sampler2D;\n"
                                                : "#version 330 core\n";
        auto compile = [&](GLenum type, const char* stage) -> GLuint {
            // #version has to come before everything else, so the define follows the prelude. The
            // #line directive restarts the count, so line numbers in the compile log match the
            // shader's own source.
            std::string src = prelude + "#define " + stage + "\n#line 1\n" + shader.Source();
            GLuint s = glCreateShader(type);
            const char* text = src.c_str();
            glShaderSource(s, 1, &text, nullptr);
            glCompileShader(s);
            GLint ok = 0;
            glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
            if (!ok) {
                Log::Error(Str("Shader '", shader.Name(), "' (", stage,
                               ") does not compile: ", ShaderLog(s, false)));
                glDeleteShader(s);
                return 0;
            }
            return s;
        };
        GLuint vs = compile(GL_VERTEX_SHADER, "VERTEX");
        // The fragment stage is not tried after a vertex failure, so a mistake in code common to
        // both is reported once.
        GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, "FRAGMENT") : 0;
        if (!vs || !fs) {
            if (vs) glDeleteShader(vs);
            return false;
        }
        GLuint p = glCreateProgram();
        glAttachShader(p, vs);
        glAttachShader(p, fs);
        // Attribute locations take effect at link time, so these calls must precede glLinkProgram.
        // Names that the shader does not use are harmless.
        glBindAttribLocation(p, LOC_POSITION, "a_position");
        glBindAttribLocation(p, LOC_NORMAL, "a_normal");
        glBindAttribLocation(p, LOC_UV, "a_uv");
        glBindAttribLocation(p, LOC_COLOR, "a_color");
        glBindAttribLocation(p, LOC_MODEL, "i_model");
        glBindAttribLocation(p, LOC_ICOLOR, "i_color");
        glBindAttribLocation(p, LOC_IUV, "i_uvOffset");
        glLinkProgram(p);
        // While attached, the shaders are only marked; GL frees them together with the program.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (!ok) {
            Log::Error(Str("Shader '", shader.Name(), "' does not link: ", ShaderLog(p, true)));
            glDeleteProgram(p);
            return false;
        }
        prog.program = p;
        GLint count = 0;
        glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
        // The glUniform1i calls below write to the program in use.
        glUseProgram(p);
        int unit = 0;
        for (GLint i = 0; i < count; ++i) {
            char name[256];
            GLsizei len = 0;
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(p, static_cast<GLuint>(i), sizeof(name), &len, &size, &type, name);
            std::string n(name, static_cast<size_t>(len));
            // GL reports an array uniform with a trailing "[0]". It is cut off, so that materials,
            // globals and defaults find the uniform by its plain name; the location is still
            // looked up with the name as GL gave it.
            if (n.size() > 3 && n.substr(n.size() - 3) == "[0]") n.resize(n.size() - 3);
            UniformSlot u{n, type, glGetUniformLocation(p, name)};
            if (u.location < 0) continue; // uniform blocks
            if (n == "u_View")
                u.builtin = Builtin::View;
            else if (n == "u_Proj")
                u.builtin = Builtin::Proj;
            else if (n == "u_ViewProj")
                u.builtin = Builtin::ViewProj;
            else if (n == "u_CameraPos")
                u.builtin = Builtin::CameraPos;
            else if (n == "u_EncodeSrgb")
                u.builtin = Builtin::EncodeSrgb;
            else if (n == "u_TexIsSrgb")
                u.builtin = Builtin::TexIsSrgb;
            else if (n == "u_ScreenParams")
                u.builtin = Builtin::ScreenParams;
            if (type == GL_SAMPLER_2D) {
                // Samplers get units 0, 1, 2 and so on in the order GL lists them. The assignment
                // is stored in the program, so draws only have to bind textures to those units.
                u.unit = unit++;
                glUniform1i(u.location, u.unit);
            }
            prog.uniforms.push_back(std::move(u));
        }
        return true;
    }

    void BindTexture(int unit, const Texture* tex) {
        // Null falls back to white here; so does a name of 0 below, which TextureName returns for
        // a render target that was never drawn into or is unusable.
        if (!tex) tex = Texture::White().get();
        GLuint name = TextureName(*tex);
        if (!name) name = TextureName(*Texture::White());
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, name);
    }

    // Sets each uniform on the program in use, which the caller must have selected. Backend values
    // come first; for the rest the order is material, then shader globals, then the shader's own
    // default. Setting them all each time keeps one material's values from carrying over into the
    // next draw. UI draws pass null for `m` and `pass` and give `uiTexture` instead.
    void BindUniforms(const GlProgram& prog, const Shader& shader, const Material* m, const CameraPass* pass,
                      const Texture* uiTexture) {
        const ShaderGlobals& g = Shader::Globals();
        for (const UniformSlot& u : prog.uniforms) {
            switch (u.builtin) {
            case Builtin::View:
                glUniformMatrix4fv(u.location, 1, GL_FALSE, pass ? pass->view.m : Mat4{}.m);
                continue;
            case Builtin::Proj:
                glUniformMatrix4fv(u.location, 1, GL_FALSE, pass ? pass->projection.m : Mat4{}.m);
                continue;
            case Builtin::ViewProj:
                glUniformMatrix4fv(u.location, 1, GL_FALSE, pass ? pass->viewProjection.m : uiViewProj_.m);
                continue;
            case Builtin::CameraPos: {
                Vec3 p = pass ? pass->position : Vec3{};
                glUniform4f(u.location, p.x, p.y, p.z, 1);
                continue;
            }
            case Builtin::EncodeSrgb:
                glUniform1f(u.location, encodeSrgb_);
                continue;
            case Builtin::TexIsSrgb:
                // Only a UI draw passes a texture here; in camera passes the value is 0.
                glUniform1f(u.location, uiTexture && uiTexture->Desc().srgb ? 1.0f : 0.0f);
                continue;
            case Builtin::ScreenParams:
                glUniform4f(u.location, static_cast<float>(screenW_), static_cast<float>(screenH_), 0, 0);
                continue;
            case Builtin::None:
                break;
            }
            const std::vector<float>* def = shader.Default(u.name);
            // A default may list fewer numbers than the uniform has components, or be absent; what
            // is missing takes the fallback.
            auto defAt = [&](size_t i, float fallback) {
                return def && i < def->size() ? (*def)[i] : fallback;
            };
            switch (u.type) {
            case GL_SAMPLER_2D: {
                // In a UI draw every sampler gets the command's texture. Otherwise the material is
                // asked first and the globals second, and BindTexture turns a remaining null into
                // white.
                const Texture* t = uiTexture;
                if (!t && m) t = m->GetTexture(u.name).get();
                if (!t && !uiTexture) {
                    if (auto it = g.textures.find(u.name); it != g.textures.end()) t = it->second.get();
                }
                BindTexture(u.unit, t);
                break;
            }
            case GL_FLOAT: {
                float v = defAt(0, 0);
                if (m && m->HasFloat(u.name))
                    v = m->GetFloat(u.name);
                else if (auto it = g.floats.find(u.name); it != g.floats.end())
                    v = it->second;
                glUniform1f(u.location, v);
                break;
            }
            case GL_FLOAT_VEC2:
            case GL_FLOAT_VEC3:
            case GL_FLOAT_VEC4: {
                Vec4 v{defAt(0, 0), defAt(1, 0), defAt(2, 0), defAt(3, 0)};
                // `_Color` is asked of the material even when it has not been set there, so with a
                // material present neither a global nor the shader's default of that name is used.
                if (m && (m->HasVector(u.name) || u.name == "_Color"))
                    v = m->GetVector(u.name);
                else if (auto it = g.vectors.find(u.name); it != g.vectors.end())
                    v = it->second;
                if (u.type == GL_FLOAT_VEC2)
                    glUniform2f(u.location, v.x, v.y);
                else if (u.type == GL_FLOAT_VEC3)
                    glUniform3f(u.location, v.x, v.y, v.z);
                else
                    glUniform4f(u.location, v.x, v.y, v.z, v.w);
                break;
            }
            case GL_FLOAT_MAT4: {
                Mat4 v;
                // Matrices come from the globals alone; materials and shader defaults are not
                // consulted.
                if (auto it = g.matrices.find(u.name); it != g.matrices.end()) v = it->second;
                glUniformMatrix4fv(u.location, 1, GL_FALSE, v.m);
                break;
            }
            default:
                break;
            }
        }
        // Leaves unit 0 active, so that later binds outside BindTexture, such as the one for
        // mipmap generation at the end of a pass, land on a known unit.
        glActiveTexture(GL_TEXTURE0);
    }

    // Applies to the texture currently bound. Depth textures use nearest filtering, since GL ES
    // 3.0 does not filter them linearly unless they are compared. The minifying filter is set in
    // every case: GL's default expects mipmaps, and a texture without them would count as
    // incomplete and sample black.
    static void SetSampling(const TextureDesc& d, bool depth) {
        GLint mag = d.filter == TextureFilter::Point || depth ? GL_NEAREST : GL_LINEAR;
        GLint min = mag;
        if (d.mipmaps && !depth)
            min = d.filter == TextureFilter::Point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        GLint wrap = d.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }

    // Returns the GL name, creating the texture and uploading its texels when needed, or 0 for a
    // render target without usable contents. The const_cast is there because the backend slot is a
    // cache on an otherwise unchanged texture.
    GLuint TextureName(const Texture& tex) {
        auto& slot = const_cast<Texture&>(tex).backend;
        auto* t = dynamic_cast<GlTexture*>(slot.get());
        if (tex.Desc().renderTarget) {
            // Made by its render texture; one that was never drawn into samples white.
            return Fresh(t) ? t->name : 0;
        }
        if (!Fresh(t)) {
            auto fresh = std::make_unique<GlTexture>();
            fresh->device = device_;
            fresh->deviceId = device_->id;
            glGenTextures(1, &fresh->name);
            t = fresh.get();
            slot = std::move(fresh);
        }
        // Texels are sent only when the texture's version differs from the one last uploaded, so
        // an edited texture is refreshed at its next use. The GL name stays the same.
        if (t->uploadedVersion != tex.Version()) {
            const TextureDesc& d = tex.Desc();
            glBindTexture(GL_TEXTURE_2D, t->name);
            // Rows are tightly packed, so GL must not assume padding between them.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // Coverage texels go up as white RGBA: every GL the game runs on (WebGL 2 too) samples
            // that alike, which a one-channel texture with a swizzle would not.
            const std::vector<uint8_t> expanded =
                d.format == TextureFormat::Alpha8 ? tex.Rgba8() : std::vector<uint8_t>();
            // The sRGB format does not alter the bytes sent; it makes sampling decode them to
            // linear.
            glTexImage2D(GL_TEXTURE_2D, 0, d.srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, d.width, d.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, expanded.empty() ? tex.Pixels().data() : expanded.data());
            SetSampling(d, false);
            // Mipmaps are derived from level 0, so they follow the upload.
            if (d.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
            t->uploadedVersion = tex.Version();
        }
        return t->name;
    }

    // Returns the framebuffer of a render texture, creating it on first use under this device. An
    // unusable target is returned too, with `complete` false, so callers must check that flag.
    // Storing the failure also keeps the error from being logged every frame. When it creates
    // something, it leaves framebuffer 0 bound.
    GlTarget* Target(RenderTexture& rt) {
        auto* t = dynamic_cast<GlTarget*>(rt.backend.get());
        if (Fresh(t)) return t;
        auto fresh = std::make_unique<GlTarget>();
        fresh->device = device_;
        fresh->deviceId = device_->id;
        const RenderTextureDesc& d = rt.Desc();
        const TextureDesc& td = rt.ColorTexture()->Desc();
        bool depthFormat = d.format == RenderTextureFormat::Depth;
        glGenFramebuffers(1, &fresh->fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fresh->fbo);
        glGenTextures(1, &fresh->texture);
        glBindTexture(GL_TEXTURE_2D, fresh->texture);
        if (depthFormat) {
            // Any depth size other than 16 gets 24 bits; the same rule holds for the renderbuffer
            // further down.
            bool d16 = d.depthBits == 16;
            glTexImage2D(GL_TEXTURE_2D, 0, d16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, d.width,
                         d.height, 0, GL_DEPTH_COMPONENT, d16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
            SetSampling(td, true);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, fresh->texture, 0);
            // There is no colour attachment in this case, so colour reads and writes are switched
            // off; desktop GL can otherwise call the framebuffer incomplete. The setting belongs
            // to this framebuffer and does not affect others.
            GLenum none = GL_NONE;
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, d.srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, d.width, d.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, nullptr);
            SetSampling(td, false);
            // Allocates the smaller levels before anything is drawn, so a mipmapped filter finds a
            // complete chain.
            if (d.useMipMap) glGenerateMipmap(GL_TEXTURE_2D);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fresh->texture, 0);
            if (d.depthBits > 0) {
                glGenRenderbuffers(1, &fresh->depth);
                glBindRenderbuffer(GL_RENDERBUFFER, fresh->depth);
                glRenderbufferStorage(GL_RENDERBUFFER,
                                      d.depthBits == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                                      d.width, d.height);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fresh->depth);
            }
        }
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        fresh->complete = status == GL_FRAMEBUFFER_COMPLETE;
        if (!fresh->complete)
            Log::Error(Str("Render texture ", d.width, " x ", d.height,
                           " is not usable on this GPU (status 0x", std::hex, status,
                           "); cameras drawing into it draw nothing"));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The sampled texture shares the GL texture; the render texture owns it.
        auto sampled = std::make_unique<GlTexture>();
        sampled->device = device_;
        sampled->deviceId = device_->id;
        // The name 0 makes samplers of an unusable target fall back to white in BindTexture.
        sampled->name = fresh->complete ? fresh->texture : 0;
        sampled->owned = false;
        rt.ColorTexture()->backend = std::move(sampled);
        t = fresh.get();
        rt.backend = std::move(fresh);
        return t;
    }

    // Uploads a mesh once per device and records its layout in a vertex array. Only the device is
    // compared on later calls, so changes to the same MeshGeometry's arrays after the first draw
    // are not picked up.
    GlGeometry* Geometry(const MeshGeometry& g) {
        auto* geo = dynamic_cast<GlGeometry*>(g.backend.get());
        if (Fresh(geo)) return geo;
        auto fresh = std::make_unique<GlGeometry>();
        fresh->device = device_;
        fresh->deviceId = device_->id;
        size_t n = g.positions.size();
        std::vector<float> v(n * VERTEX_FLOATS);
        for (size_t i = 0; i < n; ++i) {
            float* p = &v[i * VERTEX_FLOATS];
            Vec3 pos = g.positions[i];
            // Missing streams are filled in: normal straight up, uv 0, colour white. A stream that
            // is present must be at least as long as the positions, because it is read with the
            // same index.
            Vec3 nrm = g.normals.empty() ? Vec3{0, 1, 0} : g.normals[i];
            Vec2 uv = g.uv.empty() ? Vec2{} : g.uv[i];
            Color c = g.colors.empty() ? Color::White() : g.colors[i];
            float vals[VERTEX_FLOATS] = {pos.x, pos.y, pos.z, nrm.x, nrm.y, nrm.z,
                                         uv.x,  uv.y,  c.r,   c.g,   c.b,   c.a};
            std::memcpy(p, vals, sizeof(vals));
        }
        glGenVertexArrays(1, &fresh->vao);
        glBindVertexArray(fresh->vao);
        glGenBuffers(1, &fresh->vbo);
        glBindBuffer(GL_ARRAY_BUFFER, fresh->vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                     GL_STATIC_DRAW);
        // 12 floats make 48 bytes per vertex; the attributes below start at bytes 0, 12, 24 and
        // 32.
        const GLsizei stride = VERTEX_FLOATS * sizeof(float);
        auto attrib = [&](GLuint loc, int size, int offsetFloats) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(
                loc, size, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<void*>(static_cast<uintptr_t>(offsetFloats) * sizeof(float)));
        };
        attrib(LOC_POSITION, 3, 0);
        attrib(LOC_NORMAL, 3, 3);
        attrib(LOC_UV, 2, 6);
        attrib(LOC_COLOR, 4, 8);
        glGenBuffers(1, &fresh->ibo);
        // Bound while the vertex array is, so the array remembers it and a draw needs no index
        // buffer bind.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.indices.size() * sizeof(uint32_t)),
                     g.indices.data(), GL_STATIC_DRAW);
        fresh->indexCount = static_cast<GLsizei>(g.indices.size());
        // Per-instance attributes always read the shared instance buffer from its start.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const GLsizei istride = sizeof(InstanceData);
        // The model matrix goes in as four vec4 columns at bytes 0, 16, 32 and 48, which requires
        // it to be the first member of InstanceData and stored by columns.
        for (GLuint c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(LOC_MODEL + c);
            glVertexAttribPointer(LOC_MODEL + c, 4, GL_FLOAT, GL_FALSE, istride,
                                  reinterpret_cast<void*>(static_cast<uintptr_t>(c) * 16));
            // A divisor of 1 advances the attribute once per instance instead of once per vertex.
            glVertexAttribDivisor(LOC_MODEL + c, 1);
        }
        glEnableVertexAttribArray(LOC_ICOLOR);
        glVertexAttribPointer(LOC_ICOLOR, 4, GL_FLOAT, GL_FALSE, istride,
                              reinterpret_cast<void*>(offsetof(InstanceData, color)));
        glVertexAttribDivisor(LOC_ICOLOR, 1);
        glEnableVertexAttribArray(LOC_IUV);
        glVertexAttribPointer(LOC_IUV, 4, GL_FLOAT, GL_FALSE, istride,
                              reinterpret_cast<void*>(offsetof(InstanceData, uvOffset)));
        glVertexAttribDivisor(LOC_IUV, 1);
        glBindVertexArray(0);
        geo = fresh.get();
        g.backend = std::move(fresh);
        return geo;
    }

    // Issues GL calls only for what differs from the last state applied. Code that changes
    // blending, depth or culling elsewhere must update `state_` too, as the depth clear in
    // DrawPass does, or the next change may be wrongly left out.
    void ApplyState(const ShaderState& s) {
        if (!stateKnown_ || s.blend != state_.blend) {
            if (s.blend) {
                glEnable(GL_BLEND);
                // Alpha has its own factors so that it accumulates as coverage. Drawing alpha 0.5
                // over an opaque pixel gives 0.5 + 1 x 0.5 = 1, where the colour factors would
                // give 0.25 + 0.5 = 0.75 and make the target partly transparent.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                glDisable(GL_BLEND);
            }
        }
        if (!stateKnown_ || s.zwrite != state_.zwrite) glDepthMask(s.zwrite ? GL_TRUE : GL_FALSE);
        if (!stateKnown_ || s.ztest != state_.ztest) {
            if (s.ztest == DepthTest::Always) {
                glDisable(GL_DEPTH_TEST);
            } else {
                glEnable(GL_DEPTH_TEST);
                // Equal depth passes, so geometry drawn again at the same place is not rejected.
                glDepthFunc(GL_LEQUAL);
            }
        }
        if (!stateKnown_ || s.cull != state_.cull) {
            if (s.cull == CullMode::Off) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
                glCullFace(s.cull == CullMode::Back ? GL_BACK : GL_FRONT);
            }
        }
        state_ = s;
        stateKnown_ = true;
    }

    // Held for the backend's lifetime, so the window is still there when the destructor makes its
    // context current.
    std::shared_ptr<SdlWindow> window_;
    // Others hold this weakly; it must not be shared out as a strong reference, or GPU objects
    // would go on deleting their names after the backend is gone.
    std::shared_ptr<Device> device_;
    GLuint instanceVbo_ = 0, uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    int screenW_ = 0, screenH_ = 0;
    // 1 when the shader must encode its output to sRGB itself, 0 when drawing into a render
    // texture. Set per pass and read by BindUniforms.
    float encodeSrgb_ = 1.0f;
    // The state last sent to GL, meaningful only while `stateKnown_` is true.
    ShaderState state_;
    bool stateKnown_ = false;
    Mat4 uiViewProj_;
    bool badUiLogged_ = false;
    GLuint msFbo_ = 0;
    GLuint msBuffers_[2] = {0, 0}; // colour, depth
    int msSamples_ = 0, msW_ = 0, msH_ = 0;
    bool msDrawn_ = false;   // a camera drew into it since the last resolve
    int refusedRequest_ = 0; // a request this GPU could not meet, not tried again
    int loggedSamples_ = 0;
};

} // namespace

// Gives null without a window. Otherwise the new backend makes the window's context current on the
// calling thread, and its later GL calls rely on that.
std::unique_ptr<RenderBackend> CreateGlBackend(std::shared_ptr<SdlWindow> window) {
    if (!window) return nullptr;
    return std::make_unique<GlBackend>(std::move(window));
}

} // namespace Engine
