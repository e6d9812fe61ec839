// The sun (diffuse, with a soft-edged shadow) plus the sky's ambient, and a
// warm glow that "_Hotlevel" (0..1) turns up: the roller on hard ground.
in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec2 v_TexCoord;
in vec4 v_Color;
in vec4 v_ShadowPosition;

uniform sampler2D _MainTex;
uniform vec4 _Color;  // @default _Color 1 1 1 1
uniform float _Hotlevel;  // @default _Hotlevel 0
uniform vec4 _HotColor;  // @default _HotColor 1 0.35 0.08 1
uniform sampler2DShadow _ShadowMap;
uniform vec3 u_LightDirection;
uniform vec4 u_LightColor;
uniform vec4 u_AmbientColor;
// x: shadow strength (0: no shadows), y: one shadow-map texel in texture units.
uniform vec4 u_ShadowParams;

out vec4 o_Color;

// 3 x 3 taps of the hardware's 2 x 2 comparison: a soft edge a few texels wide.
float SunVisible(vec4 shadowPosition, float facing) {
  if (u_ShadowParams.x <= 0.0 || facing <= 0.0) return 1.0;
  vec3 p = shadowPosition.xyz / shadowPosition.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = u_ShadowParams.y * (0.6 + 1.5 * sqrt(1.0 - facing * facing) / max(facing, 0.2));
  float sum = 0.0;
  for (int i = -1; i <= 1; ++i) {
    for (int j = -1; j <= 1; ++j) {
      sum += texture(_ShadowMap, vec3(p.xy + vec2(float(i), float(j)) * u_ShadowParams.y * 1.25, p.z - bias));
    }
  }
  return mix(1.0, sum / 9.0, u_ShadowParams.x);
}

void main() {
  vec4 albedo = texture(_MainTex, v_TexCoord) * _Color * v_Color;
  albedo.rgb = mix(albedo.rgb, _HotColor.rgb, clamp(_Hotlevel, 0.0, 1.0) * 0.55);
  vec3 n = normalize(v_Normal);
  float facing = dot(n, u_LightDirection);
  float diffuse = max(facing, 0.0) * SunVisible(v_ShadowPosition, facing);
  vec3 glow = _HotColor.rgb * clamp(_Hotlevel, 0.0, 1.0) * 0.35;
  o_Color = vec4(albedo.rgb * (u_AmbientColor.rgb + u_LightColor.rgb * diffuse) + glow, albedo.a);
}
