// The GL floor the game's start-up and memory are measured against: what
// any program pays that draws the way the game does on this GL, before any
// game at all. The window and context are made as the game makes them; the
// 3D views go into a 4-sample 540 x 960 surface of its own that is resolved
// into the window every frame, as the game's GL device does; the game's nine
// programs are compiled from the game's own shader files (with the lines the
// game's loader puts before them) and each draws one triangle in the first
// frame.
//
//   gl-floor SHADER_DIR [FRAMES]   swaps FRAMES times (default 1), then exits 0
//
// Whatever the game needs beyond this (its data, scene, textures, meshes,
// physics, sound) is the game's own cost.
#define GL_GLEXT_PROTOTYPES 1
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The game's programs: vertex and fragment file of each.
const char* const kPrograms[][2] = {
    {"Mesh.vert", "Lit.frag"},
    {"Mesh.vert", "Unlit.frag"},
    {"Mesh.vert", "ShadowCaster.frag"},
    {"Mesh.vert", "Ground.frag"},
    {"Quad.vert", "Quad.frag"},
    {"UiGray.vert", "UiGray.frag"},
    {"IndentStamp.vert", "IndentStamp.frag"},
    {"Roll.vert", "Roll.frag"},
    {"GrassBlades.vert", "GrassBlades.frag"},
};

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

GLuint Compile(GLenum stage, const std::string& path, const std::string& body) {
    const std::string text =
        std::string("#version 330 core\n#define VERDANT_GLSL_ES 0\n") +
        (stage == GL_VERTEX_SHADER ? "#define VERDANT_VERTEX 1\n" : "#define VERDANT_FRAGMENT 1\n") + "#line 1\n" +
        body + "\n";
    const GLuint shader = glCreateShader(stage);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "gl-floor: %s does not compile: %s\n", path.c_str(), log);
        return 0;
    }
    return shader;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gl-floor SHADER_DIR [FRAMES]\n");
        return 2;
    }
    const std::string dir = argv[1];
    long frames = 1;
    if (argc > 2) {
        char* end = nullptr;
        frames = std::strtol(argv[2], &end, 10);
        if (end == argv[2] || *end != '\0' || frames < 1) {
            std::fprintf(stderr, "gl-floor: FRAMES must be a positive whole number, not '%s'\n", argv[2]);
            return 2;
        }
    }
    std::vector<std::string> sources;
    for (const auto& program : kPrograms) {
        for (const char* file : program) {
            std::string text;
            if (!ReadFile(dir + "/" + file, text)) {
                std::fprintf(stderr, "gl-floor: cannot read %s/%s\n", dir.c_str(), file);
                return 1;
            }
            sources.push_back(std::move(text));
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "gl-floor: cannot start SDL video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const int width = 540, height = 960;
    SDL_Window* window = SDL_CreateWindow("gl floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        std::fprintf(stderr, "gl-floor: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        std::fprintf(stderr, "gl-floor: cannot create an OpenGL 3.3 core context: %s\n", SDL_GetError());
        return 1;
    }
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);

    // The 4-sample surface the 3D views are drawn into.
    GLuint colour = 0, depth = 0, surface = 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &surface);
    glBindFramebuffer(GL_FRAMEBUFFER, surface);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "gl-floor: the 4-sample surface is incomplete\n");
        return 1;
    }

    std::vector<GLuint> programs;
    for (std::size_t i = 0; i < std::size(kPrograms); ++i) {
        const GLuint vs = Compile(GL_VERTEX_SHADER, kPrograms[i][0], sources[2 * i]);
        const GLuint fs = Compile(GL_FRAGMENT_SHADER, kPrograms[i][1], sources[2 * i + 1]);
        if (vs == 0 || fs == 0) return 1;
        const GLuint program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok == 0) {
            char log[2048] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            std::fprintf(stderr, "gl-floor: %s + %s do not link: %s\n", kPrograms[i][0], kPrograms[i][1], log);
            return 1;
        }
        glDeleteShader(vs);
        glDeleteShader(fs);
        programs.push_back(program);
    }
    // One triangle; the programs' other inputs keep their defaults.
    const float triangle[] = {-0.5f, -0.5f, 0.0f, 0.5f, -0.5f, 0.0f, 0.0f, 0.5f, 0.0f};
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glEnable(GL_DEPTH_TEST);

    bool quit = false;
    for (long f = 0; f < frames && !quit; ++f) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0)
            if (event.type == SDL_QUIT) quit = true;
        glBindFramebuffer(GL_FRAMEBUFFER, surface);
        glViewport(0, 0, width, height);
        glClearColor(0.4f, 0.7f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (f == 0) {
            for (const GLuint program : programs) {
                glUseProgram(program);
                glDrawArrays(GL_TRIANGLES, 0, 3);
            }
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, surface);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        SDL_GL_SwapWindow(window);
    }
    if (glGetError() != GL_NO_ERROR) {
        std::fprintf(stderr, "gl-floor: GL reported an error\n");
        return 1;
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
