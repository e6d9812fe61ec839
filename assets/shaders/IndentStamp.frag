// Marks the disc inscribed in the stamp square, keeping what the mask held
// before (read from its copy). Only the stamp's size carries meaning: the
// pixels of a created stamp are never written. The rim is one pixel of
// coverage, so strokes do not stair-step. Its C++ twin (CpuFragments.cpp)
// must stay in step with it.
in vec2 v_TexCoord;
in vec4 v_Color;

uniform sampler2D _MainTex;
uniform sampler2D _SurfaceTex;
uniform vec4 _SourceTexCoords;

out vec4 o_Color;

void main() {
  vec2 size = vec2(textureSize(_MainTex, 0));
  vec2 offset = (v_TexCoord - vec2(0.5)) * size;
  float radius = 0.5 * min(size.x, size.y);
  float cover = clamp(radius - length(offset) + 0.5, 0.0, 1.0);
  float before = texture(_SurfaceTex, _SourceTexCoords.xy + v_TexCoord * _SourceTexCoords.zw).r;
  o_Color = vec4(max(before, cover), 0.0, 0.0, 1.0);
}
