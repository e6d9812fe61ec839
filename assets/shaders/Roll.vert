// A grass roll (a cylinder along its object's Y): Mesh.vert plus the
// object-space normal, which tells the spiral ends from the side.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_TexCoord;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 a_Model;

uniform mat4 u_ViewProjection;
uniform mat4 u_ShadowMatrix;

out vec3 v_WorldPosition;
out vec3 v_Normal;
out vec3 v_LocalNormal;
out vec2 v_TexCoord;
out vec4 v_Color;
out vec4 v_ShadowPosition;

void main() {
  vec4 world = a_Model * vec4(a_Position, 1.0);
  v_WorldPosition = world.xyz;
  v_Normal = transpose(inverse(mat3(a_Model))) * a_Normal;
  v_LocalNormal = a_Normal;
  v_TexCoord = a_TexCoord;
  v_Color = a_Color;
  v_ShadowPosition = u_ShadowMatrix * world;
  gl_Position = u_ViewProjection * world;
}
