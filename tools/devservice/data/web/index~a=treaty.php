<!DOCTYPE html>
<html lang="zh-CN">
<head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1"><title>免责声明</title></head>
<body>
<h1>免责声明</h1>
<p>禾禾育儿中用户发布的提问、回答和帖子仅代表其个人观点，不代表禾禾育儿的立场，仅供参考，不能代替医生的诊断和治疗。</p>
<p>宝宝或孕妈身体不适时，请及时到正规医院就诊。</p>
<p>用户发布的内容如侵犯他人权益，请联系客服，我们将及时处理。</p>
</body>
</html>
