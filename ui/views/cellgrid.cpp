/*
 * Draws a run of equal atlas quads as a few large quads whose fragment program finds each pixel's
 * cell. Draw takes the first quad as the pattern, refuses runs that do not match it, and gives
 * every quad a cell and a pass number. Each pass then writes a small texture with one texel per
 * cell and draws one quad over the cells in use. ProgramFor makes the needed program on first use
 * and keeps it, or its failure, for the current context. The context must be current for Draw and
 * Release, and BeginFrame must come before a frame's first Draw so that the cell textures are
 * taken again from the start.
 */
#include "cellgrid.h"

#include <algorithm>

namespace {

#ifndef GL_FRAGMENT_SHADER
// The Windows gl.h stops at OpenGL 1.1, so the names of later versions are defined here unless
// another header has brought them.
#define GL_FRAGMENT_SHADER 0x8B30
#define GL_COMPILE_STATUS 0x8B81
#define GL_LINK_STATUS 0x8B82
#endif
#ifndef GL_TEXTURE0
#define GL_TEXTURE0 0x84C0
#define GL_TEXTURE1 0x84C1
#endif

// The shader functions are not exported by opengl32 and have to be fetched at run time. APIENTRY
// must stay on each pointer: on 32-bit Windows a wrong calling convention corrupts the stack.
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
    // api is zeroed first and then filled by the initializer of ok, which runs once per process.
    // wglGetProcAddress answers only while a context is current, so the first call decides the
    // result for good.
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
        // One missing function makes the whole table unusable, so callers test a single pointer
        // and never a single entry.
        return api.CreateShader && api.ShaderSource && api.CompileShader && api.GetShaderiv && api.DeleteShader &&
               api.CreateProgram && api.AttachShader && api.LinkProgram && api.GetProgramiv && api.DeleteProgram &&
               api.UseProgram && api.GetUniformLocation && api.Uniform1i && api.Uniform2i && api.ActiveTexture;
    }();
    return ok ? &api : nullptr;
}

// Fixed-function vertices, these fragment programs: the cell of the pixel, its atlas cell, and
// the texel of that cell that nearest sampling of the cell's quad reads; with MODULATE times
// the current colour (flat shading), as texture modulation takes it. The first finds the cell
// of quads and scales of powers of two with shifts; the second serves any size with float
// division, which is exact here (a quotient of whole numbers below 2^12 never rounds across a
// whole number): integer division is slow in a software rasterizer's vector code, and so is a
// fetch whose level is not known when the program is made (LEVEL0, the common case of 100 and
// 200 %).
const char* const CellSource[2] = {R"(
uniform ivec2 quadShift;
uniform int magShift;
ivec2 Cell(ivec2 p) { return p >> quadShift; }
ivec2 Texel(ivec2 p, ivec2 cell) { return (p - (cell << quadShift)) >> magShift; }
)", R"(
uniform ivec2 quad;
uniform int mag;
ivec2 Cell(ivec2 p) { return ivec2(floor(vec2(p) / vec2(quad))); }
ivec2 Texel(ivec2 p, ivec2 cell) { return ivec2(floor(vec2(p - cell * quad) / float(mag))); }
)"};
// gl_FragCoord lies on pixel centres, so the conversion to int gives the pixel, counted from the
// bottom left as the quads are. A cell's red and green hold column and row as bytes: column 7 is
// read as 7/255, and times 255 plus 0.5 gives 7.5, cut to 7. Alpha 0 marks an empty cell. At a
// mipmap level the cell's start shrinks with the level: column 3 of 64-pixel cells starts at 192,
// and at level 1 at 96.
const char* const MainSource = R"(
uniform sampler2D atlas;
uniform sampler2D cells;
uniform ivec2 origin;
uniform ivec2 cellTex;
uniform int level;
void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy) - origin;
    ivec2 cell = Cell(p);
    vec4 e = texelFetch(cells, cell, 0);
    if (e.a < 0.5)
        discard;
    ivec2 a = ivec2(e.rg * 255.0 + 0.5);
#ifdef LEVEL0
    vec4 c = texelFetch(atlas, a * cellTex + Texel(p, cell), 0);
#else
    vec4 c = texelFetch(atlas, ((a * cellTex) >> level) + Texel(p, cell), level);
#endif
#ifdef MODULATE
    gl_FragColor = c * gl_Color;
#else
    gl_FragColor = c;
#endif
}
)";

// Gives 5 for 32 and -1 for 24, which selects the division program. Zero, negative values and
// powers above 2^15 also give -1.
int Log2Exact(int v)
{
    for (int l = 0; l < 16; ++l)
        if (v == 1 << l)
            return l;
    return -1;
}

// The order is that of the name table in ProgramFor, and UniformCount must equal the second size
// of Uniforms in the header. uQuad and uMag hold either shifts or plain sizes, depending on the
// program.
enum { uAtlas, uCells, uOrigin, uQuad, uCellTex, uMag, uLevel, UniformCount };

}  // namespace

TCellGridDrawer::~TCellGridDrawer()
{
    // The owner calls Release while its context stands; afterwards there is nothing to free
    // here (the context's own objects went with it).
    Release();
}

void TCellGridDrawer::Release()
{
    const TShaderApi* api = Api();
    // Object names mean something only in their own context; deleting them in another one could
    // hit unrelated objects with the same numbers. After a Release the lists are empty and Context
    // is null, so a second call deletes nothing.
    if (api && wglGetCurrentContext() == Context) {
        for (GLuint p : Programs)
            if (p)
                api->DeleteProgram(p);
        for (const CellTexture& t : Textures)
            glDeleteTextures(1, &t.Name);
    }
    std::fill(std::begin(Programs), std::end(Programs), 0);
    std::fill(std::begin(Broken), std::end(Broken), false);
    Textures.clear();
    NextTexture = 0;
    Context = nullptr;
}

GLuint TCellGridDrawer::ProgramFor(int variant)
{
    const HGLRC current = wglGetCurrentContext();
    if (Context != current) {
        // Another context (a view's surface made anew): start over there; the old context's
        // objects went with it.
        std::fill(std::begin(Programs), std::end(Programs), 0);
        std::fill(std::begin(Broken), std::end(Broken), false);
        Textures.clear();
        NextTexture = 0;
        Context = current;
    }
    // A variant that failed before returns its 0 at once, so a driver that cannot build it is not
    // asked again for every run.
    if (Programs[variant] || Broken[variant])
        return Programs[variant];
    const TShaderApi* api = Api();
    // Set in advance, so that each early return below leaves the variant marked as failed. Only
    // the end of the method clears it.
    Broken[variant] = true;
    if (!api)
        return 0;
    // Bit 0 is inverted: clear means shifts. Variant 6, for example, is shifts, level 0 and
    // modulation.
    const bool shifts = (variant & 1) == 0, level0 = (variant & 2) != 0, modulate = (variant & 4) != 0;
    // The order matters: the version line must come first, the defines before the code that tests
    // them, and Cell and Texel before the main function that calls them.
    const char* const parts[5] = {"#version 130\n", level0 ? "#define LEVEL0\n" : "",
                                  modulate ? "#define MODULATE\n" : "", CellSource[shifts ? 0 : 1], MainSource};
    const GLuint fs = api->CreateShader(GL_FRAGMENT_SHADER);
    api->ShaderSource(fs, 5, parts, nullptr);
    api->CompileShader(fs);
    GLint ok = 0;
    api->GetShaderiv(fs, GL_COMPILE_STATUS, &ok);
    GLuint program = 0;
    if (ok) {
        program = api->CreateProgram();
        api->AttachShader(program, fs);
        api->LinkProgram(program);
        // ok now holds the link result instead of the compile result, so the one test below covers
        // both steps.
        api->GetProgramiv(program, GL_LINK_STATUS, &ok);
    }
    // The shader stays alive as long as a program has it attached, so it can be given up here and
    // goes together with the program.
    api->DeleteShader(fs);
    if (!ok) {
        if (program)
            api->DeleteProgram(program);
        return 0;
    }
    static const char* const names[2][UniformCount] = {
        {"atlas", "cells", "origin", "quadShift", "cellTex", "magShift", "level"},
        {"atlas", "cells", "origin", "quad", "cellTex", "mag", "level"}};
    // A program built with LEVEL0 has no use for the level uniform, so its location is -1. OpenGL
    // ignores a value set at -1, which lets Draw set all uniforms without a case for it.
    for (int i = 0; i < UniformCount; ++i)
        Uniforms[variant][i] = api->GetUniformLocation(program, names[shifts ? 0 : 1][i]);
    Broken[variant] = false;
    Programs[variant] = program;
    return program;
}

bool TCellGridDrawer::Draw(const std::vector<TGridQuad>& quads, GLuint page, bool modulate)
{
    // Below this many cells the vertex array is as quick.
    if (quads.size() < 64)
        return false;
    const TGridQuad& q0 = quads.front();
    // The scale: magnified by a whole factor from level 0, or minified to a mipmap level.
    int mag = 0, level = -1;
    // Both axes must have the same whole factor. An image of 16 by 16 drawn at 32 by 32 gives mag
    // 2 at level 0; drawn at 24 by 24 it fails here. A 32 by 32 image drawn at 8 by 8 matches
    // level 2 below, if the page has that level.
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
    // These are the bounds of the lower left corners only, not of the far edges.
    int32_t x0 = q0.X, y0 = q0.Y, x1 = q0.X, y1 = q0.Y;
    for (const TGridQuad& q : quads) {
        // Column and row are stored as single bytes in the cell texture, hence the limit of 255.
        if (q.W != q0.W || q.H != q0.H || q.TexW != q0.TexW || q.TexH != q0.TexH || q.CellW != q0.CellW ||
            q.CellH != q0.CellH || q.Column > 255 || q.Row > 255)
            return false;
        x0 = std::min(x0, q.X);
        y0 = std::min(y0, q.Y);
        x1 = std::max(x1, q.X);
        y1 = std::max(y1, q.Y);
    }
    // The last corner starts one more cell, hence the + 1: corners from 10 to 106 with a width of
    // 32 give 96 / 32 + 1 = 4 columns. For the test below, 64 quads may spread over at most 64 * 4
    // + 256 = 512 cells.
    const int64_t cols = (x1 - x0) / q0.W + 1, rows = (y1 - y0) / q0.H + 1;
    // A sparse spread would cost a pass over mostly empty pixels.
    if (cols * rows > int64_t(quads.size()) * 4 + 256 || cols > 4096 || rows > 4096)
        return false;
    const int sx = Log2Exact(q0.W), sy = Log2Exact(q0.H), sm = Log2Exact(mag);
    const bool shifts = sx >= 0 && sy >= 0 && sm >= 0;
    const int variant = (shifts ? 0 : 1) | (level == 0 ? 2 : 0) | (modulate ? 4 : 0);
    const GLuint program = ProgramFor(variant);
    if (!program)
        return false;
    const TShaderApi* api = Api();

    // Each quad's cell, and its pass: pass k holds each cell's (k + 1)-th quad.
    Depth.assign(size_t(cols * rows), 0);
    Slots.resize(quads.size());
    int passes = 0;
    for (size_t i = 0; i < quads.size(); ++i) {
        const TGridQuad& q = quads[i];
        // x0 and y0 are minima, so dx and dy are never negative. A quad off the grid shows when
        // multiplying back: dx 40 at width 32 gives column 1, and 32 is not 40.
        const int32_t dx = q.X - x0, dy = q.Y - y0, cx = dx / q0.W, cy = dy / q0.H;
        if (cx * q0.W != dx || cy * q0.H != dy)
            return false;
        const uint32_t cell = uint32_t(cy * cols + cx);
        uint8_t& d = Depth[cell];
        // The count is a byte and would wrap to 0 with one more quad, which would put that quad
        // into the first pass, below the others.
        if (d == 255)
            return false;
        // With both sides limited to 4096, the highest cell index is 2^24 - 1 and fits above the
        // eight bits of the pass. The second quad on cell 5 gives 5 * 256 + 1 = 1281.
        Slots[i] = cell << 8 | d;
        passes = std::max(passes, int(++d));
    }

    const int* u = Uniforms[variant];
    // Uniforms are set on the program in use, so this must come before them. The two samplers take
    // the numbers of the texture units used below: 0 for the page, 1 for the cells.
    api->UseProgram(program);
    api->Uniform1i(u[uAtlas], 0);
    api->Uniform1i(u[uCells], 1);
    api->Uniform2i(u[uOrigin], x0, y0);
    if (shifts) {
        api->Uniform2i(u[uQuad], sx, sy);
        api->Uniform1i(u[uMag], sm);
    } else {
        api->Uniform2i(u[uQuad], q0.W, q0.H);
        api->Uniform1i(u[uMag], mag);
    }
    api->Uniform2i(u[uCellTex], q0.CellW, q0.CellH);
    api->Uniform1i(u[uLevel], level);
    glBindTexture(GL_TEXTURE_2D, page);
    for (int k = 0; k < passes; ++k) {
        // Cleared for each pass, so cells without a quad in this pass have alpha 0 and are
        // discarded instead of being drawn again.
        Cells.assign(size_t(cols * rows) * 4, 0);
        // The bounds start inside out, so the first quad sets all four. Each pass has at least one
        // quad, because a cell that reaches pass k also has a quad in each pass before it.
        int32_t cx0 = int32_t(cols), cy0 = int32_t(rows), cx1 = -1, cy1 = -1;
        for (size_t i = 0; i < quads.size(); ++i) {
            if (int(Slots[i] & 0xFF) != k)
                continue;
            const uint32_t cell = Slots[i] >> 8;
            const int32_t cx = int32_t(cell % uint32_t(cols)), cy = int32_t(cell / uint32_t(cols));
            uint8_t* c = &Cells[size_t(cell) * 4];
            c[0] = uint8_t(quads[i].Column);
            c[1] = uint8_t(quads[i].Row);
            c[3] = 255;
            cx0 = std::min(cx0, cx);
            cy0 = std::min(cy0, cy);
            cx1 = std::max(cx1, cx);
            cy1 = std::max(cy1, cy);
        }
        api->ActiveTexture(GL_TEXTURE1);
        // The pool grows only when a frame needs more passes than any before. The filter must be
        // set: the default minifying filter expects mipmap levels, and a texture without them is
        // incomplete.
        if (NextTexture == Textures.size()) {
            CellTexture t;
            glGenTextures(1, &t.Name);
            glBindTexture(GL_TEXTURE_2D, t.Name);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            Textures.push_back(t);
        }
        CellTexture& tex = Textures[NextTexture++];
        glBindTexture(GL_TEXTURE_2D, tex.Name);
        // Storage is allocated again only when the grid's size changes; otherwise the texels are
        // replaced in place.
        if (tex.Cols != cols || tex.Rows != rows) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(cols), GLsizei(rows), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         Cells.data());
            tex.Cols = int(cols);
            tex.Rows = int(rows);
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(cols), GLsizei(rows), GL_RGBA, GL_UNSIGNED_BYTE,
                            Cells.data());
        }
        // Unit 0 must be active again, both for the page bound there and for later drawing that
        // binds its texture without choosing a unit.
        api->ActiveTexture(GL_TEXTURE0);
        // The quad covers only this pass's occupied cells, which saves pixels when later passes
        // hold few quads. The origin uniform stays at x0, y0, so the trimming does not move the
        // lookup.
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
    // Back to fixed-function drawing; otherwise the surface's next lines and fills would run
    // through this program.
    api->UseProgram(0);
    return true;
}
