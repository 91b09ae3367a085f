<!DOCTYPE html>
<html lang="zh-CN">
<head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1"><title>金币规则</title></head>
<body>
<h1>金币规则</h1>
<p>金币是禾禾育儿的社区积分，可在金币商城兑换礼品。</p>
<p>获得金币：每日签到5金币；发帖5金币；回答被采纳可获得提问者的悬赏金币；每日首次分享3金币。</p>
<p>使用金币：兑换礼品时扣除相应金币，兑换成功后不退还。</p>
<p>如发现刷金币等违规行为，金币将被清零。</p>
</body>
</html>
