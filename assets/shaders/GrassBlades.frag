// Blades of laid grass: the level's bottom colour "_Color1" at the root to
// its top colour "_Color2" at the tip; blades pressed by the vehicle show
// their paler undersides.
in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec2 v_TexCoord;
in vec4 v_Color;
in float v_Grown;

uniform vec4 _Color1;
uniform vec4 _Color2;
uniform vec3 u_LightDirection;
uniform vec4 u_LightColor;
uniform vec4 u_AmbientColor;

out vec4 o_Color;

void main() {
  if (v_Grown < 0.02) discard;
  // Before a level styles the grass its colours are unset: the house greens.
  bool styled = _Color1.a + _Color2.a > 0.0;
  vec3 bottom = styled ? _Color1.rgb : vec3(0.306, 0.604, 0.208);
  vec3 top = styled ? _Color2.rgb : vec3(0.486, 0.796, 0.306);
  float t = v_Color.r;
  vec3 albedo = mix(bottom * 0.8, top * (0.95 + 0.15 * v_Color.g), t);
  albedo = mix(albedo, albedo * 1.25 + vec3(0.06), v_Color.b * t);
  float diffuse = max(dot(normalize(v_Normal), u_LightDirection), 0.0);
  o_Color = vec4(albedo * (u_AmbientColor.rgb + u_LightColor.rgb * (0.35 + 0.65 * diffuse)), 1.0);
}
