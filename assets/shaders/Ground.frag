// The ground of a level: bare soil where the mask "_Indentmap" is 0, laid
// grass where it is 1, with a soft edge between them. The grass takes the
// level's two colours ("_Color1" at the bottom of the field, "_Color2" at
// the top, blended over "_Smooth" of its length) and mowing stripes; the
// soil is "_Color" with a little noise. Lit like Lit.frag, shadow included.
in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec2 v_TexCoord;
in vec4 v_Color;
in vec4 v_ShadowPosition;

uniform sampler2D _Indentmap;
uniform vec4 _Color;  // @default _Color 0.557 0.416 0.282 1
uniform float _EdgeSoftness;  // @default _EdgeSoftness 0.22
uniform float _StripeWidth;  // @default _StripeWidth 1.2
uniform vec4 _Color1;
uniform vec4 _Color2;
uniform float _Smooth;
uniform sampler2DShadow _ShadowMap;
uniform vec3 u_LightDirection;
uniform vec4 u_LightColor;
uniform vec4 u_AmbientColor;
uniform vec4 u_ShadowParams;

out vec4 o_Color;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

float Noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x),
             u.y);
}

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

// The mask a little blurred: edges a texel wide would stair-step.
float Mask(vec2 uv) {
  vec2 texel = 1.0 / vec2(textureSize(_Indentmap, 0));
  float m = texture(_Indentmap, uv).r * 0.4;
  m += texture(_Indentmap, uv + vec2(texel.x, texel.y) * 0.9).r * 0.15;
  m += texture(_Indentmap, uv + vec2(-texel.x, texel.y) * 0.9).r * 0.15;
  m += texture(_Indentmap, uv + vec2(texel.x, -texel.y) * 0.9).r * 0.15;
  m += texture(_Indentmap, uv + vec2(-texel.x, -texel.y) * 0.9).r * 0.15;
  return m;
}

void main() {
  float mask = Mask(v_TexCoord);
  float edge = max(_EdgeSoftness, 0.001);
  float grass = smoothstep(0.5 - edge, 0.5 + edge, mask);

  vec2 xz = v_WorldPosition.xz;
  float grain = Noise(xz * 2.5) * 0.6 + Noise(xz * 9.0) * 0.4;
  vec3 soil = _Color.rgb * (0.88 + 0.22 * grain);

  // Before a level styles the grass its values are unset: the house greens.
  bool styled = _Color1.a + _Color2.a > 0.0;
  vec3 bottom = styled ? _Color1.rgb : vec3(0.306, 0.604, 0.208);
  vec3 top = styled ? _Color2.rgb : vec3(0.486, 0.796, 0.306);
  float spread = clamp(styled ? _Smooth : 1.0, 0.02, 1.0) * 0.5;
  float t = smoothstep(0.5 - spread, 0.5 + spread, clamp(v_TexCoord.y, 0.0, 1.0));
  vec3 lawn = mix(bottom, top, t);
  // Mowing stripes along the field, and short blades.
  float stripe = smoothstep(0.35, 0.65, abs(fract(v_WorldPosition.x / (2.0 * _StripeWidth)) * 2.0 - 1.0));
  float blades = Noise(vec2(xz.x * 14.0, xz.y * 3.0));
  lawn *= 0.93 + 0.1 * stripe + 0.06 * blades;
  // The cut edge of the turf reads a little darker than either side.
  float rim = grass * (1.0 - grass) * 4.0;
  vec3 albedo = mix(soil, lawn, grass) * (1.0 - 0.18 * rim);

  vec3 n = normalize(v_Normal);
  float facing = dot(n, u_LightDirection);
  float diffuse = max(facing, 0.0) * SunVisible(v_ShadowPosition, facing);
  o_Color = vec4(albedo * (u_AmbientColor.rgb + u_LightColor.rgb * diffuse), 1.0);
}
