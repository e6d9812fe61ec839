// Diffuse lighting from the one directional light plus ambient.
in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec2 v_TexCoord;
in vec4 v_Color;

uniform sampler2D _MainTex;
uniform vec4 _Color;  // @default _Color 1 1 1 1
uniform vec3 u_LightDirection;
uniform vec4 u_LightColor;
uniform vec4 u_AmbientColor;

out vec4 o_Color;

void main() {
  vec4 albedo = texture(_MainTex, v_TexCoord) * _Color * v_Color;
  float diffuse = max(dot(normalize(v_Normal), u_LightDirection), 0.0);
  o_Color = vec4(albedo.rgb * (u_AmbientColor.rgb + u_LightColor.rgb * diffuse), albedo.a);
}
