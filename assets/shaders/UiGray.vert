// The UI quad stage for UI materials of their own (the grey look of
// buttons that cannot be pressed); the same as Quad.vert.
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_TexCoord;
layout(location = 3) in vec4 a_Color;

uniform mat4 u_ViewProjection;

out vec2 v_TexCoord;
out vec4 v_Color;

void main() {
  v_TexCoord = a_TexCoord;
  v_Color = a_Color;
  gl_Position = u_ViewProjection * vec4(a_Position, 1.0);
}
