// Blades of laid grass (see InteractionGrassField): a blade rises only where
// the ground's mask "_Indentmap" shows laid grass, and its tip bends away
// from the position published in "_Positions" (the vehicle), lower and
// further the closer it stands.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_TexCoord;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 a_Model;

uniform mat4 u_ViewProjection;
uniform sampler2D _Indentmap;
uniform float _PositionArray;
uniform vec4 _Positions[1];
uniform float _BladeHeight;  // @default _BladeHeight 0.32
uniform float _PushRadius;  // @default _PushRadius 1.8
uniform float _PushStrength;  // @default _PushStrength 1.2

out vec3 v_WorldPosition;
out vec3 v_Normal;
out vec2 v_TexCoord;
out vec4 v_Color;
out float v_Grown;

void main() {
  float laid = textureLod(_Indentmap, a_TexCoord, 0.0).r;
  float grown = smoothstep(0.3, 0.7, laid);
  float tip = a_Color.r;
  vec4 world = a_Model * vec4(a_Position, 1.0);
  vec4 root = a_Model * vec4(a_Position.x, 0.0, a_Position.z, 1.0);
  float height = _BladeHeight * (0.65 + 0.7 * a_Color.g) * grown;
  vec3 offset = vec3((a_Color.b - 0.5) * height, height, (a_Color.a - 0.5) * height);
  float pushed = 0.0;
  if (_PositionArray > 0.5) {
    vec2 away = root.xz - _Positions[0].xz;
    float dist = length(away);
    pushed = 1.0 - smoothstep(0.25 * _PushRadius, _PushRadius, dist);
    vec2 dir = dist > 1e-4 ? away / dist : vec2(0.0, 1.0);
    offset.xz += dir * pushed * _PushStrength * height;
    offset.y *= 1.0 - 0.7 * pushed;
  }
  world.xyz += offset * tip;
  v_WorldPosition = world.xyz;
  v_Normal = normalize(vec3(0.0, 1.0, 0.0) + 0.4 * normalize(transpose(inverse(mat3(a_Model))) * a_Normal));
  v_TexCoord = a_TexCoord;
  v_Color = vec4(tip, a_Color.g, pushed, 1.0);
  v_Grown = grown;
  gl_Position = u_ViewProjection * world;
}
