// A roll of turf: the side is the level's grass ("_Color1" to "_Color2")
// with seams "_WidthRoll" apart along the roll; each end shows the turf
// wound in a spiral of "_Spin" turns, green over a brown soil layer.
in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec3 v_LocalNormal;
in vec2 v_TexCoord;
in vec4 v_Color;
in vec4 v_ShadowPosition;

uniform vec4 _Color;  // @default _Color 1 1 1 1
uniform vec4 _SoilColor;  // @default _SoilColor 0.557 0.416 0.282 1
uniform float _WidthRoll;
uniform float _Spin;
uniform vec4 _Color1;
uniform vec4 _Color2;
uniform sampler2DShadow _ShadowMap;
uniform vec3 u_LightDirection;
uniform vec4 u_LightColor;
uniform vec4 u_AmbientColor;
uniform vec4 u_ShadowParams;

out vec4 o_Color;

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
  vec3 dark = _Color1.a + _Color2.a > 0.0 ? _Color1.rgb : vec3(0.306, 0.604, 0.208);
  vec3 light = _Color1.a + _Color2.a > 0.0 ? _Color2.rgb : vec3(0.486, 0.796, 0.306);
  vec3 albedo;
  if (abs(v_LocalNormal.y) > 0.5) {
    vec2 d = (v_TexCoord - vec2(0.5)) * 2.0;
    float r = length(d);
    float turns = _Spin > 0.0 ? max(_Spin, 1.0) : 4.0;
    float wind = fract(r * turns - atan(d.y, d.x) / 6.2831853);
    float soilBand = smoothstep(0.62, 0.7, wind) * (1.0 - smoothstep(0.9, 0.98, wind));
    albedo = mix(mix(dark, light, r), _SoilColor.rgb, soilBand * 0.85);
  } else {
    float seams = max(_WidthRoll, 1.0);
    float seam = smoothstep(0.9, 1.0, abs(fract(v_TexCoord.y * seams) * 2.0 - 1.0));
    // Soft bands around the roll: the outer turn of turf.
    float bands = 0.5 + 0.5 * sin(v_TexCoord.x * 6.2831853 * 7.0 + v_TexCoord.y * 3.0);
    albedo = mix(dark, light, 0.55 + 0.25 * bands) * (1.0 - 0.25 * seam);
  }
  albedo *= _Color.rgb * v_Color.rgb;
  vec3 n = normalize(v_Normal);
  float facing = dot(n, u_LightDirection);
  float diffuse = max(facing, 0.0) * SunVisible(v_ShadowPosition, facing);
  o_Color = vec4(albedo * (u_AmbientColor.rgb + u_LightColor.rgb * diffuse), 1.0);
}
