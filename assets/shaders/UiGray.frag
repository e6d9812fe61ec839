// A UI element drawn in grey: the brightness of texel times vertex colour,
// pulled toward a mid grey so that white text on it still reads.
in vec2 v_TexCoord;
in vec4 v_Color;

uniform sampler2D _MainTex;

out vec4 o_Color;

void main() {
  vec4 c = texture(_MainTex, v_TexCoord) * v_Color;
  float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  o_Color = vec4(vec3(mix(luma, 0.5, 0.4)), c.a);
}
