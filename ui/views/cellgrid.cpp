#include "cellgrid.h"

#include <algorithm>

namespace {

#ifndef GL_FRAGMENT_SHADER
#define GL_FRAGMENT_SHADER 0x8B30
#define GL_COMPILE_STATUS 0x8B81
#define GL_LINK_STATUS 0x8B82
#endif
#ifndef GL_TEXTURE0
#define GL_TEXTURE0 0x84C0
#define GL_TEXTURE1 0x84C1
#endif

struct TShaderApi {
    GLuint(APIENTRY* CreateShader)(GLenum);
    void(APIENTRY* ShaderSource)(GLuint, GLsizei, const char* const*, const GLint*);
    void(APIENTRY* CompileShader)(GLuint);
    void(APIENTRY* GetShaderiv)(GLuint, GLenum, GLint*);
    void(APIENTRY* DeleteShader)(GLuint);
    GLuint(APIENTRY* CreateProgram)();
    void(APIENTRY* AttachShader)(GLuint, GLuint);
    void(APIENTRY* LinkProgram)(GLuint);
    void(APIENTRY* GetProgramiv)(GLuint, GLenum, GLint*);
    void(APIENTRY* DeleteProgram)(GLuint);
    void(APIENTRY* UseProgram)(GLuint);
    GLint(APIENTRY* GetUniformLocation)(GLuint, const char*);
    void(APIENTRY* Uniform1i)(GLint, GLint);
    void(APIENTRY* Uniform2i)(GLint, GLint, GLint);
    void(APIENTRY* ActiveTexture)(GLenum);
};

// Loaded once; entry points are the same for every context of the one driver.
const TShaderApi* Api()
{
    static TShaderApi api = {};
    static bool ok = [] {
        auto get = [](const char* name) { return reinterpret_cast<void*>(wglGetProcAddress(name)); };
        api.CreateShader = reinterpret_cast<decltype(api.CreateShader)>(get("glCreateShader"));
        api.ShaderSource = reinterpret_cast<decltype(api.ShaderSource)>(get("glShaderSource"));
        api.CompileShader = reinterpret_cast<decltype(api.CompileShader)>(get("glCompileShader"));
        api.GetShaderiv = reinterpret_cast<decltype(api.GetShaderiv)>(get("glGetShaderiv"));
        api.DeleteShader = reinterpret_cast<decltype(api.DeleteShader)>(get("glDeleteShader"));
        api.CreateProgram = reinterpret_cast<decltype(api.CreateProgram)>(get("glCreateProgram"));
        api.AttachShader = reinterpret_cast<decltype(api.AttachShader)>(get("glAttachShader"));
        api.LinkProgram = reinterpret_cast<decltype(api.LinkProgram)>(get("glLinkProgram"));
        api.GetProgramiv = reinterpret_cast<decltype(api.GetProgramiv)>(get("glGetProgramiv"));
        api.DeleteProgram = reinterpret_cast<decltype(api.DeleteProgram)>(get("glDeleteProgram"));
        api.UseProgram = reinterpret_cast<decltype(api.UseProgram)>(get("glUseProgram"));
        api.GetUniformLocation = reinterpret_cast<decltype(api.GetUniformLocation)>(get("glGetUniformLocation"));
        api.Uniform1i = reinterpret_cast<decltype(api.Uniform1i)>(get("glUniform1i"));
        api.Uniform2i = reinterpret_cast<decltype(api.Uniform2i)>(get("glUniform2i"));
        api.ActiveTexture = reinterpret_cast<decltype(api.ActiveTexture)>(get("glActiveTexture"));
        return api.CreateShader && api.ShaderSource && api.CompileShader && api.GetShaderiv && api.DeleteShader &&
               api.CreateProgram && api.AttachShader && api.LinkProgram && api.GetProgramiv && api.DeleteProgram &&
               api.UseProgram && api.GetUniformLocation && api.Uniform1i && api.Uniform2i && api.ActiveTexture;
    }();
    return ok ? &api : nullptr;
}

// Fixed-function vertices, this fragment program: the cell of the pixel, its atlas cell, and
// the texel of that cell that nearest sampling of the cell's quad reads. The colour is the
// current one (flat shading), as texture modulation takes it.
const char* const FragmentSource = R"(#version 130
uniform sampler2D atlas;
uniform sampler2D cells;
uniform ivec2 origin;
uniform ivec2 quad;
uniform ivec2 cellTex;
uniform int mag;
uniform int level;
uniform int modulate;
void main()
{
    // Integer division is slow in a software rasterizer's vector code; float division is
    // exact here (a quotient of whole numbers below 2^12 never rounds across a whole number).
    ivec2 p = ivec2(gl_FragCoord.xy) - origin;
    ivec2 cell = ivec2(floor(vec2(p) / vec2(quad)));
    vec4 e = texelFetch(cells, cell, 0);
    if (e.a < 0.5)
        discard;
    ivec2 a = ivec2(e.rg * 255.0 + 0.5);
    ivec2 t = ivec2(floor(vec2(p - cell * quad) / float(mag)));
    vec4 c = texelFetch(atlas, ((a * cellTex) >> level) + t, level);
    gl_FragColor = modulate == 1 ? c * gl_Color : c;
}
)";

enum { uAtlas, uCells, uOrigin, uQuad, uCellTex, uMag, uLevel, uModulate };

}  // namespace

TCellGridDrawer::~TCellGridDrawer()
{
    // The program and the cell texture go with their context; the owner deletes this while
    // its surface still stands, and a context that is current then is the surface's.
    const TShaderApi* api = Api();
    if (api && Program && wglGetCurrentContext() == Context) {
        api->DeleteProgram(Program);
        glDeleteTextures(1, &CellTexture);
    }
}

bool TCellGridDrawer::Ready()
{
    const HGLRC current = wglGetCurrentContext();
    if (Context != current) {
        // Another context (a view's surface made anew): start over there.
        Context = current;
        Failed = false;
        Program = 0;
        CellTexture = 0;
        TexCols = TexRows = 0;
    }
    if (Failed)
        return false;
    if (Program)
        return true;
    const TShaderApi* api = Api();
    Failed = true;
    if (!api)
        return false;
    const GLuint fs = api->CreateShader(GL_FRAGMENT_SHADER);
    api->ShaderSource(fs, 1, &FragmentSource, nullptr);
    api->CompileShader(fs);
    GLint ok = 0;
    api->GetShaderiv(fs, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        api->DeleteShader(fs);
        return false;
    }
    const GLuint program = api->CreateProgram();
    api->AttachShader(program, fs);
    api->LinkProgram(program);
    api->DeleteShader(fs);
    api->GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        api->DeleteProgram(program);
        return false;
    }
    static const char* const names[] = {"atlas", "cells", "origin", "quad", "cellTex", "mag", "level", "modulate"};
    for (int i = 0; i <= uModulate; ++i)
        Uniforms[i] = api->GetUniformLocation(program, names[i]);
    glGenTextures(1, &CellTexture);
    glBindTexture(GL_TEXTURE_2D, CellTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    Program = program;
    Failed = false;
    return true;
}

bool TCellGridDrawer::Draw(const std::vector<TGridQuad>& quads, GLuint page, bool modulate)
{
    // Below this many cells the vertex array is as quick.
    if (quads.size() < 64)
        return false;
    const TGridQuad& q0 = quads.front();
    // The scale: magnified by a whole factor from level 0, or minified to a mipmap level.
    int mag = 0, level = -1;
    if (q0.W >= q0.TexW && q0.W % q0.TexW == 0 && q0.H == q0.TexH * (q0.W / q0.TexW)) {
        mag = q0.W / q0.TexW;
        level = 0;
    } else if (q0.Mipmapped) {
        for (int l = 1; l <= q0.Levels; ++l)
            if (q0.TexW == q0.W << l && q0.TexH == q0.H << l) {
                mag = 1;
                level = l;
            }
    }
    if (level < 0)
        return false;
    int32_t x0 = q0.X, y0 = q0.Y, x1 = q0.X, y1 = q0.Y;
    for (const TGridQuad& q : quads) {
        if (q.W != q0.W || q.H != q0.H || q.TexW != q0.TexW || q.TexH != q0.TexH || q.CellW != q0.CellW ||
            q.CellH != q0.CellH || q.Column > 255 || q.Row > 255)
            return false;
        x0 = std::min(x0, q.X);
        y0 = std::min(y0, q.Y);
        x1 = std::max(x1, q.X);
        y1 = std::max(y1, q.Y);
    }
    const int64_t cols = (x1 - x0) / q0.W + 1, rows = (y1 - y0) / q0.H + 1;
    // A sparse spread would cost a pass over mostly empty pixels.
    if (cols * rows > int64_t(quads.size()) * 4 + 256 || cols > 4096 || rows > 4096)
        return false;
    for (const TGridQuad& q : quads)
        if ((q.X - x0) % q0.W != 0 || (q.Y - y0) % q0.H != 0)
            return false;
    if (!Ready())
        return false;
    const TShaderApi* api = Api();

    // Pass k holds each cell's (k + 1)-th quad.
    Depth.assign(size_t(cols * rows), 0);
    int passes = 0;
    for (const TGridQuad& q : quads) {
        uint8_t& d = Depth[size_t(((q.Y - y0) / q0.H) * cols + (q.X - x0) / q0.W)];
        if (d == 255)
            return false;
        passes = std::max(passes, int(++d));
    }

    api->UseProgram(Program);
    api->Uniform1i(Uniforms[uAtlas], 0);
    api->Uniform1i(Uniforms[uCells], 1);
    api->Uniform2i(Uniforms[uOrigin], x0, y0);
    api->Uniform2i(Uniforms[uQuad], q0.W, q0.H);
    api->Uniform2i(Uniforms[uCellTex], q0.CellW, q0.CellH);
    api->Uniform1i(Uniforms[uMag], mag);
    api->Uniform1i(Uniforms[uLevel], level);
    api->Uniform1i(Uniforms[uModulate], modulate ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, page);
    for (int k = 0; k < passes; ++k) {
        Cells.assign(size_t(cols * rows) * 4, 0);
        std::fill(Depth.begin(), Depth.end(), 0);
        int32_t cx0 = int32_t(cols), cy0 = int32_t(rows), cx1 = -1, cy1 = -1;
        for (const TGridQuad& q : quads) {
            const int32_t cx = (q.X - x0) / q0.W, cy = (q.Y - y0) / q0.H;
            uint8_t& d = Depth[size_t(cy * cols + cx)];
            if (d++ != k)
                continue;
            uint8_t* c = &Cells[size_t(cy * cols + cx) * 4];
            c[0] = uint8_t(q.Column);
            c[1] = uint8_t(q.Row);
            c[3] = 255;
            cx0 = std::min(cx0, cx);
            cy0 = std::min(cy0, cy);
            cx1 = std::max(cx1, cx);
            cy1 = std::max(cy1, cy);
        }
        api->ActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, CellTexture);
        if (TexCols != cols || TexRows != rows) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(cols), GLsizei(rows), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         Cells.data());
            TexCols = int(cols);
            TexRows = int(rows);
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(cols), GLsizei(rows), GL_RGBA, GL_UNSIGNED_BYTE,
                            Cells.data());
        }
        api->ActiveTexture(GL_TEXTURE0);
        const GLint ax = x0 + cx0 * q0.W, ay = y0 + cy0 * q0.H;
        const GLint bx = x0 + (cx1 + 1) * q0.W, by = y0 + (cy1 + 1) * q0.H;
        glBegin(GL_QUADS);
        glVertex2i(ax, ay);
        glVertex2i(bx, ay);
        glVertex2i(bx, by);
        glVertex2i(ax, by);
        glEnd();
        ++Passes;
    }
    api->UseProgram(0);
    return true;
}
