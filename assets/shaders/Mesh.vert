// Meshes drawn with instancing: every instance brings its model matrix.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_TexCoord;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 a_Model;

uniform mat4 u_ViewProjection;
// World to the sun's shadow map (texture coordinates and depth in 0..1).
uniform mat4 u_ShadowMatrix;

out vec3 v_WorldPosition;
out vec3 v_Normal;
out vec2 v_TexCoord;
out vec4 v_Color;
out vec4 v_ShadowPosition;

void main() {
  vec4 world = a_Model * vec4(a_Position, 1.0);
  v_WorldPosition = world.xyz;
  // Inverse transpose keeps normals right under non-uniform scale.
  v_Normal = transpose(inverse(mat3(a_Model))) * a_Normal;
  v_TexCoord = a_TexCoord;
  v_Color = a_Color;
  v_ShadowPosition = u_ShadowMatrix * world;
  gl_Position = u_ViewProjection * world;
}
